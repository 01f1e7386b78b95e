#include "zelmara/viewer/ExportLinkRewriter.h"

#include <gtest/gtest.h>

namespace zelmara {
namespace {

struct RewriteCase {
    std::string html;
    std::string rewritten;
    std::vector<std::string> broken;
};

void PrintTo(const RewriteCase& c, std::ostream* os) {
    *os << '"' << c.html << '"';
}

class ExportLinkRewriterTest : public testing::TestWithParam<RewriteCase> {};

TEST_P(ExportLinkRewriterTest, pointsArticleLinksAtPages) {
    std::vector<std::string> broken;
    const auto page = [](int index) { return "p" + std::to_string(index); };
    EXPECT_EQ(pointArticleLinksAtPages(GetParam().html, 20, page, broken), GetParam().rewritten);
    EXPECT_EQ(broken, GetParam().broken);
}

using Broken = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Links, ExportLinkRewriterTest,
    testing::Values(
        // Every form the program follows, in any quoting and letter case.
        RewriteCase{"<a href=\"tree5\">x</a>", "<a href=\"p5\">x</a>", {}},
        RewriteCase{"<A HREF='TREE5'>x</A>", "<A HREF='p5'>x</A>", {}},
        RewriteCase{"<a class=c href=tree5>x</a>", "<a class=c href=p5>x</a>", {}},
        RewriteCase{"<a href = \"about:blanktree$A\" title=\"t\">", "<a href = \"p10\" title=\"t\">", {}},
        RewriteCase{"<a href=\"about:tree  7\">", "<a href=\"p7\">", {}},
        RewriteCase{"<a href=\"tree\">", "<a href=\"p0\">", {}},       // no number reads as 0, the first node
        RewriteCase{"<a href=\"&#116;ree3\">", "<a href=\"p3\">", {}}, // as the browser decodes it
        RewriteCase{"<a title=\"a > b\" href=\"tree1\">", "<a title=\"a > b\" href=\"p1\">", {}},
        // Links to nodes that do not exist stay as written and are reported.
        RewriteCase{"<a href=\"tree20\">a</a><a href=\"tree-1\">b</a><a href=\"tree19\">c</a>",
                    "<a href=\"tree20\">a</a><a href=\"tree-1\">b</a><a href=\"p19\">c</a>",
                    Broken{"tree20", "tree-1"}},
        // Everything else stays: other addresses, other attributes and elements, text and comments.
        RewriteCase{"<a href=\"http://example.org/tree5\">", "<a href=\"http://example.org/tree5\">", {}},
        RewriteCase{
            "<a href=\"#tree5\"><a name=\"tree5\"><a>", "<a href=\"#tree5\"><a name=\"tree5\"><a>", {}},
        RewriteCase{
            "<abbr href=\"tree5\"><link href=\"tree5\">", "<abbr href=\"tree5\"><link href=\"tree5\">", {}},
        RewriteCase{
            "href=\"tree5\" <!-- <a href=\"tree5\"> -->", "href=\"tree5\" <!-- <a href=\"tree5\"> -->", {}},
        // An anchor left open at the end is no link to the browser.
        RewriteCase{"x <a href=\"tree2\">c", "x <a href=\"p2\">c", {}},
        RewriteCase{"x <a href=\"tree2\"", "x <a href=\"tree2\"", {}}));

} // namespace
} // namespace zelmara
