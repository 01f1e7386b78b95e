/*
 * Checks the bundled sample book: resave gives back identical bytes, check passes, every article
 * link in each tree resolves through articleLinkIndex to a node of that same tree, and the book
 * holds enough articles, depth and markup to show every kind of page. Link texts must equal the
 * target's caption, except for the inflected forms listed in kInflectedLinks. That table is also
 * checked from the other side: each entry must match some link.
 */
#include "ToolRunner.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/data/DataFileReader.h"
#include "zelmara/viewer/ArticleLink.h"

#include <map>
#include <set>
#include <utility>

namespace zelmara {
namespace {

using tooltest::ToolRun;
using tooltest::ToolTest;

TEST_F(ToolTest, sampleBook_resavesToIdenticalBytes) {
    const ToolRun r = run({"resave", ZELMARA_SAMPLE_BOOK, file("resaved.dat").string()});
    // ASSERT stops the test here, since the resaved file would not exist.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string original = tooltest::readBytes(ZELMARA_SAMPLE_BOOK);
    // A non-empty original keeps two empty reads from passing as equal.
    ASSERT_FALSE(original.empty());
    EXPECT_TRUE(tooltest::readBytes(file("resaved.dat")) == original);
}

TEST_F(ToolTest, sampleBook_checksClean) {
    const ToolRun r = run({"check", ZELMARA_SAMPLE_BOOK});
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

// Links whose text is an inflected form of the target's caption; every other link's text is the caption.
// Keyed by tree (0 first, 1 second) and link text, UTF-8.
struct Link {
    // The href value as stored in the article, not decoded.
    std::string address;
    // The bytes between "\">" and "</a>", still windows-1251.
    std::string text;
};

// Every "<a href="...">text</a>" of an article, in order.
std::vector<Link> linksIn(const std::string& html) {
    // Only links whose first attribute is a double-quoted href are found.
    constexpr std::string_view kOpen = "<a href=\"";
    std::vector<Link> links;
    for (std::size_t at = html.find(kOpen); at != std::string::npos; at = html.find(kOpen, at + 1)) {
        const std::size_t address = at + kOpen.size();
        const std::size_t addressEnd = html.find("\">", address);
        const std::size_t textEnd = html.find("</a>", addressEnd);
        // An unterminated link ends the scan; find with npos as start also returns npos, so a
        // missing "\">" carries into textEnd.
        if (addressEnd == std::string::npos || textEnd == std::string::npos)
            break;
        // The + 2 skips the "\">" that ends the address.
        links.push_back({html.substr(address, addressEnd - address),
                         html.substr(addressEnd + 2, textEnd - addressEnd - 2)});
    }
    return links;
}

// Key is (tree index, link text in UTF-8); value is the caption of the article it must lead to.
const std::map<std::pair<int, std::string>, std::string> kInflectedLinks = {
    {{0, "погоде"}, "Погода и времена года"},
    {{0, "чайки"}, "Чайка-хохотунья"},
    {{0, "крохали"}, "Белый крохаль"},
    {{0, "Туманной долине"}, "Туманная долина"},
    {{0, "Северном мысе"}, "Северный мыс"},
    {{0, "Каменной гряде"}, "Каменная гряда"},
    {{0, "сосны"}, "Серебристая сосна"},
    {{1, "улицы"}, "Улицы и дома"},
    {{1, "сети"}, "Сети и лодки"},
    {{1, "резчиков"}, "Резьба по кости"},
    {{1, "пристани"}, "Пристань"},
};

TEST(SampleBookTest, everyArticleLinkLandsOnTheArticleItNames) {
    ArticleTree trees[2];
    loadBook(tooltest::readBytes(ZELMARA_SAMPLE_BOOK), trees[0], trees[1]);
    std::set<std::pair<int, std::string>> inflectedSeen;
    int links[2] = {0, 0};

    for (int t = 0; t < 2; ++t) {
        for (int i = 0; i < trees[t].count(); ++i) {
            const ArticleNode& node = trees[t].nodeAt(i);
            const std::string& text = node.info()->html;
            for (const Link& link : linksIn(text)) {
                const std::string label = cp1251ToUtf8(link.text);
                const std::string where =
                    "tree " + std::to_string(t) + ", node " + std::to_string(i) + ", link \"" + label + "\"";
                const std::optional<std::int32_t> target = articleLinkIndex(link.address);
                // ASSERT ends the test at the first bad link, since *target would be unusable.
                ASSERT_TRUE(target.has_value()) << where;
                ASSERT_GE(*target, 0) << where;
                // The index must fall inside the link's own tree.
                ASSERT_LT(*target, trees[t].count()) << where;
                ++links[t];

                std::string expected = label;
                // A table hit swaps in the expected caption and records the entry as used.
                if (const auto inflected = kInflectedLinks.find({t, label});
                    inflected != kInflectedLinks.end()) {
                    expected = inflected->second;
                    inflectedSeen.insert(inflected->first);
                }
                EXPECT_EQ(cp1251ToUtf8(trees[t].nodeAt(*target).caption()), expected) << where;
            }
        }
    }
    // At least ten links per tree keep the test from passing vacuously.
    EXPECT_GE(links[0], 10);
    EXPECT_GE(links[1], 10);
    EXPECT_EQ(inflectedSeen.size(), kInflectedLinks.size()) << "a table entry no longer matches any link";
}

TEST(SampleBookTest, showsEveryKindOfPage) {
    ArticleTree first;
    ArticleTree second;
    loadBook(tooltest::readBytes(ZELMARA_SAMPLE_BOOK), first, second);
    EXPECT_GE(first.count() + second.count(), 35);

    int blankWithChildren = 0;
    int deepest = 0;
    std::string allText;
    for (ArticleTree* tree : {&first, &second}) {
        for (int i = 0; i < tree->count(); ++i) {
            const ArticleNode& node = tree->nodeAt(i);
            // The bool adds 1 for each article with empty text and children.
            blankWithChildren += node.info()->html.empty() && node.hasChildren();
            deepest = std::max(deepest, node.level());
            allText += node.info()->html;
        }
    }
    EXPECT_GE(blankWithChildren, 3);
    EXPECT_GE(deepest, 2) << "three levels or more";
    // "<table" without ">" lets the tag carry attributes.
    for (const char* markup : {"<b>", "<i>", "<center>", "<ul>", "<ol>", "<table", " & "})
        EXPECT_NE(allText.find(markup), std::string::npos) << markup;
}

} // namespace
} // namespace zelmara
