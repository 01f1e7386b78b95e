/*
 * A seeded property test for the book format: it builds random pairs of article trees, writes them
 * with bookBytes, reads them back with loadBook and checks the structure and the trimmed text. For
 * every seed it also checks that bookSize matches the written length and that the reader's report
 * skipped nothing. It then writes the trees it read and reads them again. That second pass must
 * give the same bytes, because the trimming of the first pass leaves nothing more to change.
 */
#include "zelmara/data/Cp1251.h"
#include "zelmara/data/DataFileReader.h"
#include "zelmara/data/DataFileWriter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace zelmara;

namespace {

// Bytes from the whole code page but NUL, which ends the file's text; line breaks come as CR LF,
// which is what the reader makes of any other break.
std::string randomText(std::mt19937& rng, std::size_t maxLength) {
    std::string out;
    // The length is drawn from 0 to maxLength inclusive, so empty texts occur too.
    const std::size_t length = rng() % (maxLength + 1);
    while (out.size() < length) {
        // 1 + rng() % 255 spans 1 to 255, so every byte except NUL can appear.
        const char c = static_cast<char>(1 + rng() % 255);
        // A CR or LF adds two bytes, so the result can be one byte longer than the drawn length.
        out += c == '\r' || c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
}

bool containsAny(const std::string& s, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (s.find(part) != std::string::npos)
            return true;
    return false;
}

std::string randomCaption(std::mt19937& rng) {
    for (;;) {
        std::string caption = randomText(rng, 24);
        // One caption in four gets markup-like text that is not one of the format's tags, to show
        // such text passes through unescaped.
        if (rng() % 4 == 0)
            caption += "<b>&amp;<";
        // Captions are written unescaped, so the format's own tags cannot be in them.
        if (!containsAny(caption, {"<Item>", "</Item>", "<Caption>", "</Caption>", "<Text>", "</Text>",
                                   "<Morlenka>", "</Morlenka>", "<Dorv>", "</Dorv>"}))
            return caption;
    }
}

std::string randomArticle(std::mt19937& rng) {
    for (;;) {
        std::string text = randomText(rng, 300);
        // One article in three is wrapped in HTML with an entity and a trailing line break, which
        // the reader's trimming then removes.
        if (rng() % 3 == 0)
            text = "<p>" + text + "</p> &amp; \r\n";
        // The escaping cannot tell a written "&lt;" from an escaped "<" (a documented limit).
        if (!containsAny(text, {"&lt;", "&gt;"}))
            return text;
    }
}

void fillRandomly(ArticleTree& tree, std::mt19937& rng, int nodes) {
    std::vector<ArticleNode*> all;
    for (int i = 0; i < nodes; ++i) {
        auto info = std::make_unique<ArticlePayload>(ArticlePayload{randomArticle(rng)});
        // The first node is always a root. After it, one node in five starts a new root and the
        // rest go under a random earlier node, so depth and fan-out vary.
        if (all.empty() || rng() % 5 == 0)
            all.push_back(&tree.addRoot(randomCaption(rng), std::move(info)));
        else
            all.push_back(&tree.addChild(*all[rng() % all.size()], randomCaption(rng), std::move(info)));
    }
}

// Nodes are paired by their nodeAt index. Captions and HTML are compared against the trimmed
// written values because reading trims them, and `<< i` names the first node that differs.
void expectSameAfterTrimming(const ArticleTree& written, const ArticleTree& read) {
    ASSERT_EQ(read.count(), written.count());
    for (int i = 0; i < written.count(); ++i) {
        const ArticleNode& w = written.nodeAt(i);
        const ArticleNode& r = read.nodeAt(i);
        ASSERT_EQ(r.level(), w.level()) << i;
        ASSERT_EQ(r.childCount(), w.childCount()) << i;
        ASSERT_EQ(r.caption(), trim(w.caption())) << i;
        ASSERT_EQ(r.info()->html, trim(w.info()->html)) << i;
    }
}

} // namespace

TEST(DataFileRoundTripTest, randomTreesReadBackEqualAndRewriteToTheSameBytes) {
    // Fixed seeds 1 to 150 make any failure reproducible, and SCOPED_TRACE reports which seed
    // failed.
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        ArticleTree first, second;
        // Each tree gets 0 to 59 nodes, so empty trees are covered.
        fillRandomly(first, rng, static_cast<int>(rng() % 60));
        fillRandomly(second, rng, static_cast<int>(rng() % 60));

        const std::string bytes = bookBytes(first, second);
        EXPECT_EQ(bookSize(first, second), bytes.size());
        ArticleTree first2, second2;
        BookReport report;
        loadBook(bytes, first2, second2, &report);
        expectSameAfterTrimming(first, first2);
        expectSameAfterTrimming(second, second2);
        EXPECT_EQ(report.first.skippedNegativeLevel + report.second.skippedNegativeLevel, 0);
        // After a clean write, the reader must not have taken a caption or a text from a later
        // item.
        EXPECT_TRUE(report.first.captionFromLaterItem.empty() && report.second.textFromLaterItem.empty());

        const std::string again = bookBytes(first2, second2);
        ArticleTree first3, second3;
        loadBook(again, first3, second3);
        // The comparison sits inside EXPECT_TRUE, so a failure does not print both byte strings.
        EXPECT_TRUE(bookBytes(first3, second3) == again);
    }
}
