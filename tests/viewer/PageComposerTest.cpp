/*
 * Tests the functions that turn the article tree into the page the viewer shows. pageFrame wraps a
 * body in a fixed windows-1251 header and closing tags, and pageBytes does the same while also
 * making every line end CR LF. pageHeading upper-cases a caption along the code page.
 * selectionPageBodies gives one body for an article with text; for empty or white-space-only text
 * it gives two: the heading with the text, then the heading with a childList. isPlainHtmlText and
 * splitPlainChildList recognise and read back exactly the list form that childList writes.
 */
#include "zelmara/viewer/PageComposer.h"

#include "zelmara/data/Cp1251.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zelmara {
namespace {

// The exact start of every framed page. The tests compare whole strings against it, so any change
// to the header must be made here as well.
const std::string kHeader =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head><body "
    "bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#000000\" vlink=\"#000000\" alink=\"#000000\">";

// Turns the UTF-8 literals of this source into the code-page bytes that the composer works on, so
// Cyrillic expectations compare byte for byte.
std::string cp(std::string_view utf8) {
    return utf8ToCp1251(utf8).bytes;
}

// A payload whose html is the given text.
std::unique_ptr<ArticlePayload> info(std::string text) {
    return std::make_unique<ArticlePayload>(ArticlePayload{std::move(text)});
}

// Roots A (children A1 with A1a and A1b, A2 and A3) and B (child B1):
// absolute indices A 0, A1 1, A1a 2, A1b 3, A2 4, A3 5, B 6, B1 7.
class PageComposerTest : public testing::Test {
protected:
    // The members are initialised in declaration order, so A2 and A3 exist before A1a and A1b are
    // added in the body. The indices listed above still put A1a and A1b at 2 and 3, because
    // absolute indices follow tree order, not insertion order.
    PageComposerTest()
        : a(tree.addRoot("A", info(""))), a1(tree.addChild(a, "A1", info("text of A1"))),
          a2(tree.addChild(a, "A2", info(""))), a3(tree.addChild(a, "A3 <b>&amp;</b>", info(""))),
          b(tree.addRoot("B", info(" \r\n\t "))), b1(tree.addChild(b, "B1", info("x"))) {
        tree.addChild(a1, "A1a", info(""));
        tree.addChild(a1, "A1b", info(""));
    }
    ArticleTree tree;
    ArticleNode& a;
    ArticleNode& a1;
    ArticleNode& a2;
    ArticleNode& a3;
    ArticleNode& b;
    ArticleNode& b1;
};

// Both the header and the body are followed by CR LF. An empty body therefore leaves two CR LFs in
// a row.
TEST(PageFrameTest, framesBodyWithHeaderLineAndClosingTags) {
    EXPECT_EQ(pageFrame("<p>x</p>"), kHeader + "\r\n<p>x</p>\r\n</body></html>");
    EXPECT_EQ(pageFrame(""), kHeader + "\r\n\r\n</body></html>");
}

// A lone CR, a lone LF and a CR LF each become one CR LF. "\n\r" counts as two line ends, so
// "d\n\re" turns into "d\r\n\r\ne". Unlike pageFrame, the page also ends with CR LF after </html>.
TEST(PageFrameTest, pageBytesEndEveryLineWithCrLf) {
    EXPECT_EQ(pageBytes("a\r\nb\rc\nd\n\re"),
              kHeader + "\r\na\r\nb\r\nc\r\nd\r\n\r\ne\r\n</body></html>\r\n");
    EXPECT_EQ(pageBytes("line\r\n"), kHeader + "\r\nline\r\n\r\n</body></html>\r\n");
    EXPECT_EQ(pageBytes(""), kHeader + "\r\n\r\n</body></html>\r\n");
    // Line ends at the body's edges meet the frame's own CR LF and stay line ends of their own.
    EXPECT_EQ(pageBytes("\na\r"), kHeader + "\r\n\r\na\r\n\r\n</body></html>\r\n");
}

// Both Cyrillic (including Ё) and Latin letters are upper-cased, while digits and punctuation stay
// as they are.
TEST(PageFrameTest, headingUpperCasesAlongTheCodePage) {
    EXPECT_EQ(pageHeading(cp("Ёжик в тумане: abc-Яя 12")),
              cp("<center><h4>ЁЖИК В ТУМАНЕ: ABC-ЯЯ 12</h4></center>"));
    EXPECT_EQ(pageHeading(""), "<center><h4></h4></center>");
}

TEST_F(PageComposerTest, articleWithText_oneBodyHeadingDirectlyFollowedByText) {
    EXPECT_EQ(selectionPageBodies(tree, &a1),
              (std::vector<std::string>{"<center><h4>A1</h4></center>text of A1"}));
}

// The links point at A1 (1), A2 (4) and A3 (5), skipping the grandchildren at 2 and 3. Each item
// is followed by <br>, and a caption's markup goes into the link as written.
TEST_F(PageComposerTest, blankArticle_secondBodyListsDirectChildrenWithAbsoluteIndices) {
    const std::string heading = "<center><h4>A</h4></center>";
    EXPECT_EQ(
        selectionPageBodies(tree, &a),
        (std::vector<std::string>{heading, heading + "<ul>"
                                                     "<li><a href=\"tree1\">A1</a></li><br>"
                                                     "<li><a href=\"tree4\">A2</a></li><br>"
                                                     "<li><a href=\"tree5\">A3 <b>&amp;</b></a></li><br>"
                                                     "</ul>"}));
}

// Text made only of white space counts as blank, yet it is kept verbatim after the heading in the
// first body.
TEST_F(PageComposerTest, whiteSpaceArticle_keepsTextInFirstBodyAndListsChildren) {
    const std::string heading = "<center><h4>B</h4></center>";
    EXPECT_EQ(selectionPageBodies(tree, &b),
              (std::vector<std::string>{heading + " \r\n\t ",
                                        heading + "<ul><li><a href=\"tree7\">B1</a></li><br></ul>"}));
}

TEST_F(PageComposerTest, blankLeaf_showsEmptyList) {
    const std::string heading = "<center><h4>A2</h4></center>";
    EXPECT_EQ(selectionPageBodies(tree, &a2), (std::vector<std::string>{heading, heading + "<ul></ul>"}));
}

// The caption is not escaped, so upper-casing reaches its tags and entities too: "&amp;" becomes
// "&AMP;".
TEST_F(PageComposerTest, captionMarkupGoesIntoHeadingUnescaped) {
    EXPECT_EQ(selectionPageBodies(tree, &a3).front(), "<center><h4>A3 <B>&AMP;</B></h4></center>");
}

// With Z at 0, A moves to 1 and A1 to 2. A1c sits at 5 after A1a and A1b, which pushes A2 to 6 and
// A3 to 7.
TEST_F(PageComposerTest, childIndicesFollowLaterChanges) {
    tree.insertBefore(a, "Z", info(""));
    tree.addChild(a1, "A1c", info(""));
    EXPECT_EQ(childList(tree, a),
              "<ul><li><a href=\"tree2\">A1</a></li><br><li><a href=\"tree6\">A2</a></li><br>"
              "<li><a href=\"tree7\">A3 <b>&amp;</b></a></li><br></ul>");
}

TEST_F(PageComposerTest, nullNode_noBodies) {
    EXPECT_TRUE(selectionPageBodies(tree, nullptr).empty());
}

// Only text that HTML shows unchanged counts as plain. It may contain no '<' or '&', no leading,
// trailing or doubled space, and no tab, line break or NUL. Quotes, '>' and high code-page bytes
// are allowed.
TEST(PlainHtmlTextTest, onlyTextThatHtmlReadsLiterally) {
    const struct {
        std::string_view text;
        bool plain;
    } cases[] = {
        {"", true},
        {"Статья номер 12", true},
        {"a > b \"c\" 'd' = e; \xA0\xE0\xFF", true},
        {"a <b>", false},
        {"a &amp; b", false},
        {"&", false},
        {" leading", false},
        {"trailing ", false},
        {" ", false},
        {"two  spaces", false},
        {"tab\there", false},
        {"line\r\nbreak", false},
        {std::string_view("nul\0", 4), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPlainHtmlText(c.text), c.plain) << c.text;
}

// Everything up to <ul> comes back as before. Each item comes back whole, along with its address
// and its caption.
TEST_F(PageComposerTest, plainChildList_readsBackEveryItem) {
    const std::string body = selectionPageBodies(tree, &a1).front() + childList(tree, a1);
    const auto list = splitPlainChildList(body);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->before, "<center><h4>A1</h4></center>text of A1");
    ASSERT_EQ(list->items.size(), 2u);
    EXPECT_EQ(list->items[0].whole, "<li><a href=\"tree2\">A1a</a></li><br>");
    EXPECT_EQ(list->items[0].address, "tree2");
    EXPECT_EQ(list->items[0].caption, "A1a");
    EXPECT_EQ(list->items[1].address, "tree3");
    EXPECT_EQ(list->items[1].caption, "A1b");
}

// The second body of a blank leaf ends in "<ul></ul>", which reads back as a list with no items.
TEST_F(PageComposerTest, emptyChildList_readsBackWithoutItems) {
    const std::string body = selectionPageBodies(tree, &a2).back();
    const auto list = splitPlainChildList(body);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->before, "<center><h4>A2</h4></center>");
    EXPECT_TRUE(list->items.empty());
}

// Each body breaks one rule of the written form. The cases are: text after </ul>, a caption that
// is not plain, a tree address with no number or with trailing letters, another address, a missing
// <br> or </ul>, and a truncated item.
TEST(SplitChildListTest, anythingElseIsNoPlainChildList) {
    const std::string_view bodies[] = {
        "<p>article</p>",
        "<ul><li><a href=\"tree1\">A</a></li><br></ul><p>after</p>",
        "<ul><li><a href=\"tree1\">A <b>&amp;</b></a></li><br></ul>",
        "<ul><li><a href=\"tree1\">A  B</a></li><br></ul>",
        "<ul><li><a href=\"tree\">A</a></li><br></ul>",
        "<ul><li><a href=\"tree1x\">A</a></li><br></ul>",
        "<ul><li><a href=\"http://x\">A</a></li><br></ul>",
        "<ul><li><a href=\"tree1\">A</a></li></ul>",
        "<ul><li><a href=\"tree1\">A</a></li><br>",
        "<ul><li><a href=\"tree1\">A",
    };
    for (std::string_view body : bodies)
        EXPECT_FALSE(splitPlainChildList(body)) << body;
}

} // namespace
} // namespace zelmara
