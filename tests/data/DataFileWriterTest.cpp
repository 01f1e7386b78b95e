/*
 * Tests the book writer and its size figures. Two ArticleTrees must serialize to an exact byte
 * layout: CRLF line ends, indentation by depth, texts trimmed with only angle brackets escaped,
 * and captions written raw. Other checks: texts far larger than any write buffer arrive whole, and
 * a failing descriptor sink throws "Stream write error". bookSize and bookPartSizes must predict
 * the output exactly. writeBookFile, given those part sizes, must write both trees at their
 * offsets so the file equals bookBytes, the in-memory output every other path is compared against.
 */
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/Error.h"

#include "BookHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using namespace zelmara;

using zelmara::test::errorOf;
using zelmara::test::info;
using zelmara::test::kEmptyBook;

// Even with no nodes, the output holds the declaration, outer tag and both section tags;
// kEmptyBook is that skeleton, which later tests splice items into.
TEST(DataFileWriterTest, emptyTrees_giveSectionTagsOnly) {
    ArticleTree first, second;
    EXPECT_EQ(bookBytes(first, second), kEmptyBook);
}

TEST(DataFileWriterTest, writesExactBytes_indentingByLevelAndEscapingTexts) {
    ArticleTree first, second;
    // The expected bytes show this text trimmed of its outer spaces, CR/LF and tab, and only < and
    // > turned into entities; the ampersand stays raw.
    ArticleNode& r = first.addRoot("R", info(" \r\n<b>x</b> & y\t\r\n"));
    ArticleNode& c1 = first.addChild(r, "C1", info());
    // The caption keeps its surrounding spaces, but a whitespace-only text trims to nothing, so
    // its Text element holds only its opening and closing tag lines.
    first.addChild(c1, "  spaced  ", info(" \r\n \t"));
    // Inner line breaks survive as given, a CRLF and a bare LF alike; only one CRLF is added after
    // the last line.
    first.addRoot("S", info("l1\r\nl2\nl3"));
    // Captions are not escaped at all, so "<D> & &lt;" appears verbatim; the text "&lt;" holds no
    // bracket and is also left unchanged.
    ArticleNode& d = second.addRoot("<D> & &lt;", info("&lt;"));
    // A node whose payload was released is still written, with its caption and an empty Text
    // element, and "gone" does not appear.
    releasePayload(second.addChild(d, "", info("gone")));

    // Roots sit at column zero with their fields at two spaces. Below them, a node at depth d has
    // its Item at 2(d+1) spaces and its fields two more: depth 1 at 4 and 6, depth 2 at 6 and 8.
    // Text lines themselves are never indented, and a blank line separates the two sections.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                 "<MorlenkaDorv>\r\n"
                                 "<Morlenka>\r\n"
                                 "<Item>\r\n"
                                 "  <Caption>R</Caption>\r\n"
                                 "  <Text>\r\n"
                                 "&lt;b&gt;x&lt;/b&gt; & y\r\n"
                                 "  </Text>\r\n"
                                 "    <Item>\r\n"
                                 "      <Caption>C1</Caption>\r\n"
                                 "      <Text>\r\n"
                                 "      </Text>\r\n"
                                 "      <Item>\r\n"
                                 "        <Caption>  spaced  </Caption>\r\n"
                                 "        <Text>\r\n"
                                 "        </Text>\r\n"
                                 "      </Item>\r\n"
                                 "    </Item>\r\n"
                                 "</Item>\r\n"
                                 "<Item>\r\n"
                                 "  <Caption>S</Caption>\r\n"
                                 "  <Text>\r\n"
                                 "l1\r\nl2\nl3\r\n"
                                 "  </Text>\r\n"
                                 "</Item>\r\n"
                                 "</Morlenka>\r\n"
                                 "\r\n"
                                 "<Dorv>\r\n"
                                 "<Item>\r\n"
                                 "  <Caption><D> & &lt;</Caption>\r\n"
                                 "  <Text>\r\n"
                                 "&lt;\r\n"
                                 "  </Text>\r\n"
                                 "    <Item>\r\n"
                                 "      <Caption></Caption>\r\n"
                                 "      <Text>\r\n"
                                 "      </Text>\r\n"
                                 "    </Item>\r\n"
                                 "</Item>\r\n"
                                 "</Dorv>\r\n"
                                 "</MorlenkaDorv>\r\n";
    EXPECT_EQ(bookBytes(first, second), expected);
}

// Over 5,000,000 bytes of text force the writer through many buffer refills, and the <p> on every
// line puts escaping across refill boundaries.
TEST(DataFileWriterTest, textsLargerThanTheBuffer_arriveWhole) {
    ArticleTree first, second;
    std::string big;
    for (int i = 0; big.size() < 5'000'000; ++i)
        big += "line " + std::to_string(i) + " <p>\r\n";
    big += "end";
    first.addRoot("Big", info(big));
    std::string escaped;
    // Reference escaping with the writer's rules for texts; no trimming is needed, as the text
    // starts with "line" and ends with "end".
    for (char c : big)
        escaped += c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : std::string(1, c);
    std::string expected = kEmptyBook;
    // The single root goes just before the first section's closing tag of the empty skeleton.
    expected.insert(expected.find("</Morlenka>"), "<Item>\r\n  <Caption>Big</Caption>\r\n  <Text>\r\n" +
                                                      escaped + "\r\n  </Text>\r\n</Item>\r\n");
    // EXPECT_TRUE on == keeps a failure from printing two multi-megabyte strings.
    EXPECT_TRUE(bookBytes(first, second) == expected);
}

TEST(DataFileWriterTest, fdSinkOnAFullDisk_throwsStreamWriteError) {
    // Writes to /dev/full fail as on a full disk, so the sink must report the failed write as an
    // Error.
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    ArticleTree first, second;
    first.addRoot("A", info("text"));
    FdSink sink(fd);
    EXPECT_EQ(errorOf([&] { writeBook(first, second, sink); }), "Stream write error");
    ::close(fd);
}

// The free-space check of a save relies on this figure being exact.
TEST(DataFileWriterTest, bookSize_isTheNumberOfBytesWritten) {
    struct Case {
        const char* what;
        std::function<void(ArticleTree& first, ArticleTree& second)> fill;
    };
    // Each case stresses a different rule that moves the size away from the raw text length:
    // trimming, escaping, omitted payloads, whole-text expansion, buffer overflow and deep
    // indentation.
    const Case cases[] = {
        {"empty trees", [](ArticleTree&, ArticleTree&) {}},
        {"texts to trim, escape or leave out",
         [](ArticleTree& first, ArticleTree& second) {
             // This caption is written raw with its spaces, while the text is trimmed and escaped.
             ArticleNode& r = first.addRoot("  R <b> ", info(" \r\n<b>x</b> & y\t\r\n"));
             first.addChild(r, "", info(" \r\n \t"));
             // A released payload contributes only its item's tags and caption, not "gone".
             releasePayload(first.addChild(r, "no payload", info("gone")));
             // 40 '<' and 23 '>' grow by three bytes each on escaping, 189 bytes beyond the raw
             // 64-byte text.
             second.addRoot("D", info(std::string(40, '<') + "x" + std::string(23, '>')));
         }},
        {"brackets only, many thousands",
         [](ArticleTree& first, ArticleTree&) {
             // Every one of these 15,001 bytes expands, adding 45,003 bytes.
             first.addRoot("B", info(std::string(10'000, '<') + std::string(5'001, '>')));
         }},
        {"a text longer than the write buffer",
         [](ArticleTree& first, ArticleTree&) {
             std::string big;
             for (int i = 0; big.size() < 3'000'000; ++i)
                 big += "<p>" + std::to_string(i) + "</p>\r\n";
             first.addRoot("Big", info(big));
         }},
        {"a chain 3,000 deep, mostly indentation",
         [](ArticleTree& first, ArticleTree&) {
             // Each child sits one level deeper, so node i has its Item about 2(i+1) spaces in and
             // the total grows quadratically with the depth.
             ArticleNode* n = &first.addRoot("0", info("t"));
             for (int i = 1; i < 3000; ++i)
                 n = &first.addChild(*n, std::to_string(i), info());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArticleTree first, second;
        c.fill(first, second);
        // Both figures come from the same trees, so any mismatch is in bookSize's own arithmetic.
        EXPECT_EQ(bookSize(first, second), bookBytes(first, second).size());
    }
}

// A large book's two trees are written at once, each at its own place in the file; the file must be
// what one writer in order gives.
TEST(DataFileWriterTest, writeBookFile_writesLargeTreesAtOnceAsInOrder) {
    ArticleTree first, second;
    // About a kilobyte of text per node over 9,000 children puts each tree above the 8 MiB checked
    // below.
    const std::string text = "<p>" + std::string(1'000, 'x') + "</p>\r\n";
    for (ArticleTree* tree : {&first, &second}) {
        ArticleNode& root = tree->addRoot("root", info(text));
        for (int i = 0; i < 9'000; ++i)
            tree->addChild(root, "item " + std::to_string(i), info(std::to_string(i) + text));
    }
    const std::string expected = bookBytes(first, second);
    const BookSize size = bookPartSizes(first, second);
    // 8 << 20 is 8 MiB; with a smaller part the test would not reach the path that writes the two
    // trees at once.
    ASSERT_GE(std::min(size.firstPart, size.secondPart), std::uintmax_t{8} << 20) << "too small to split";
    // total() must add up to the full output length.
    EXPECT_EQ(size.total(), expected.size());
    // firstPart is the offset at which the second section starts, since the bytes found there are
    // its opening tag.
    EXPECT_EQ(expected.substr(size.firstPart, 8), "<Dorv>\r\n");

    // tmpfile gives an unnamed file removed on fclose; writeBookFile works on its descriptor.
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    writeBookFile(::fileno(file), first, second, size);
    // Asking for one byte more than expected makes a file that is too long show up as a larger
    // count from pread.
    std::string written(expected.size() + 1, '\0');
    EXPECT_EQ(::pread(::fileno(file), written.data(), written.size(), 0),
              static_cast<ssize_t>(expected.size()));
    written.resize(expected.size());
    EXPECT_TRUE(written == expected);
    std::fclose(file);
}

TEST(DataFileWriterTest, writeBookFile_sizesThatDoNotMatch_failAsAWriteError) {
    ArticleTree first, second;
    first.addRoot("A", info("text"));
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    BookSize wrong = bookPartSizes(first, second);
    // A first part one byte too long must be caught and reported with the same message as a failed
    // write.
    ++wrong.firstPart;
    EXPECT_EQ(errorOf([&] { writeBookFile(::fileno(file), first, second, wrong); }), "Stream write error");
    std::fclose(file);
}
