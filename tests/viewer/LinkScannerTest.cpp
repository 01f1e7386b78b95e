#include "zelmara/viewer/LinkScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmara {
namespace {

// A link as the test sees it: its node number as written, and its reading.
struct Found {
    std::string written;
    std::int32_t number = 0;
    bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os) {
    *os << '"' << f.written << "\"=" << f.number;
}

struct ScanCase {
    std::string html;
    std::vector<Found> links;
};

void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << '"' << c.html << '"';
}

std::vector<Found> scan(const std::string& html) {
    std::vector<Found> found;
    for (const ArticleLinkAt& link : findArticleLinks(html))
        found.push_back({html.substr(link.numberBegin, link.numberEnd - link.numberBegin), link.number});
    return found;
}

class LinkScannerTest : public testing::TestWithParam<ScanCase> {};

TEST_P(LinkScannerTest, findsTheLinksTheBrowserFollows) {
    EXPECT_EQ(scan(GetParam().html), GetParam().links);
}

const std::vector<Found> none;

INSTANTIATE_TEST_SUITE_P(
    Anchors, LinkScannerTest,
    testing::Values(
        // Quoting, letter case and white space inside the tag.
        ScanCase{"<a href=\"tree5\">x</a>", {{"5", 5}}}, ScanCase{"<A HREF='tree12'>x</A>", {{"12", 12}}},
        ScanCase{"<a href=tree7>x</a>", {{"7", 7}}}, ScanCase{"< a href=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<a\r\nhref = \"tree5\" >x</a>", {{"5", 5}}}, ScanCase{"<a\xA0href=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<a 'href'=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<a title=\"a > b\" href=tree5>x</a>", {{"5", 5}}},
        // Every address form the link handler reads; the number is whatever follows "tree".
        ScanCase{"<a href=\"about:blankTREE5\">", {{"5", 5}}},
        ScanCase{"<a href=\"blanktree5\">", {{"5", 5}}}, ScanCase{"<a href=\"tree$1F\">", {{"$1F", 31}}},
        ScanCase{"<a href=\"tree0x1f\">", {{"0x1f", 31}}}, ScanCase{"<a href=\"treeX10\">", {{"X10", 16}}},
        ScanCase{"<a href=\"tree  +7\">", {{"  +7", 7}}}, ScanCase{"<a href=\"tree007\">", {{"007", 7}}},
        ScanCase{"<a href=\"tree-3\">", {{"-3", -3}}}, ScanCase{"<a href=\"tree\">", {{"", 0}}},
        ScanCase{"<a href=\"treeabc\">", {{"abc", 0}}}, ScanCase{"<a href=\"tree5\x01more\">", {{"5", 5}}},
        // Numeric character references, in double quotes and unquoted; single quotes take them literally.
        ScanCase{"<a href=\"tree&#53;\">", {{"&#53;", 5}}}, ScanCase{"<a href=tr&#101;e5>", {{"5", 5}}},
        ScanCase{"<a href=\"tree&#x35;1\">", {{"&#x35;1", 51}}},
        ScanCase{"<a href='tree&#53;'>", {{"&#53;", 0}}}, ScanCase{"<a href=\"tree5&#1;x\">", {{"5", 5}}},
        ScanCase{"<a href=\"tree&#0000053;\">", {{"&#0000053;", 5}}},
        ScanCase{"<a href=\"tree&#00000053;\">", {{"&#00000053;", 0}}},
        ScanCase{"<a href=\"tree&#53\">", {{"&#53", 0}}}, ScanCase{"<&#97; href=tree5>", {{"5", 5}}},
        ScanCase{"<a h&#114;ef=tree5>", {{"5", 5}}},
        // The last non-empty href is the address; one without a value reads as "1".
        ScanCase{"<a href=\"tree1\" href=\"tree2\">", {{"2", 2}}},
        ScanCase{"<a href=\"tree1\" href=\"\">", {{"1", 1}}}, ScanCase{"<a href=\"tree1\" href>", none},
        // Not article links.
        ScanCase{"<a href=\"http://x/tree5\">", none}, ScanCase{"<a href=\" tree5\">", none},
        ScanCase{"<ahref=\"tree5\">", none}, ScanCase{"<b href=\"tree5\">", none},
        ScanCase{"<area href=\"tree5\">", none}, ScanCase{"<a name=\"tree5\">", none},
        ScanCase{"<a/href=tree5>", none},
        // What hides a link from the reader: comments, self-closing and unterminated tags, quoted values,
        // a stray "<" that swallows everything up to the next ">".
        ScanCase{"<!-- <a href=tree5>x</a> --><a href=tree6>", {{"6", 6}}},
        ScanCase{"<!--> <a href=tree5>", none}, ScanCase{"<!DOCTYPE html><a href=tree5>", {{"5", 5}}},
        ScanCase{"<a href=\"tree5\"/>x", none}, ScanCase{"<a href=tree5 / >x", none},
        ScanCase{"<a href=\"tree5>x</a>", none}, ScanCase{"x <a href=tree5", none},
        ScanCase{"<img alt='<a href=\"tree5\">'>", none}, ScanCase{"x < y <a href=tree5>z</a>", none},
        ScanCase{"x < y> <a href=tree5>z</a>", {{"5", 5}}},
        // Several links, in text order.
        ScanCase{"<p><a href=tree1>a</a>, <a href='tree22'>b</a></p><a href=\"about:tree333\">c</a>",
                 {{"1", 1}, {"22", 22}, {"333", 333}}}));

// The program's browser shows nothing of a script, a style, a title or a head, links included, up to
// where it closes the element (as the window's page reads each snippet, checked against it).
INSTANTIATE_TEST_SUITE_P(
    HiddenContent, LinkScannerTest,
    testing::Values(
        ScanCase{"<script><a href=tree5>x</a></script><a href=tree6>y</a>", {{"6", 6}}},
        ScanCase{"<style><a href=tree5>x</a></style>", none},
        ScanCase{"<title><a href=tree5>x</a></title>", none},
        ScanCase{"<head><a href=tree5>x</a></head>", none},
        ScanCase{"<SCRIPT><a href=tree5>x</a></SCRIPT>", none},
        ScanCase{"<scr&#105;pt>q<a href=tree5>x</a>", none},
        // Left open, it hides the rest; closing itself at once, it hides nothing.
        ScanCase{"<script>q<a href=tree5>x</a>", none}, ScanCase{"<script/><a href=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<script src=x /><a href=tree5>x</a>", {{"5", 5}}},
        // Its own closing tag, read as any tag; a comment or a quote inside the script is read as such.
        ScanCase{"<script>a</script ><a href=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<script>q</scr&#105;pt><a href=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<script>a</scripty><a href=tree5>x</a>", none},
        ScanCase{"<script>a</ script><a href=tree5>x</a>", none},
        ScanCase{"<script>a<!--</script>--><a href=tree5>x</a>", none},
        ScanCase{"<script>\"</script>\"<a href=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<style>q</script></style><a href=tree5>x</a>", {{"5", 5}}},
        // The closing tag of an element around it, or of the page, closes it too; a stray one does not.
        ScanCase{"<b><title>t</b><a href=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<div><script>q</div><a href=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<title>q<script></title><a href=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<script>q</body><a href=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<b><script>q<b></b><a href=tree5>x</a>", none},
        ScanCase{"<script>a</p><a href=tree5>x</a>", none},
        // Closed where the reader closes elements by itself: a paragraph in a paragraph, a table cell.
        ScanCase{"<p><b><script>q<p><a href=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<p><script><div><p><a href=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<div>a<title>q<p>b<a href=tree5>x</a>", none},
        ScanCase{"<li><script>q<li><a href=tree5>x</a>", none},
        ScanCase{"<table><tr><td><script>q<td><a href=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<script>q<td><a href=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<script>q<table><tr><td><a href=tree5>x</a>", none},
        ScanCase{"<head>q<body><a href=tree5>x</a>", {{"5", 5}}},
        // A cell or row outside a table stands in a table of its own, shown wherever it stands.
        ScanCase{"<td><head></table><a href=tree5>x</a>", {{"5", 5}}},
        ScanCase{"<head><b><tr></b></tr><a href=tree5>x</a>", none},
        ScanCase{"<a href=tree4>w<script>q</script>z</a>", {{"4", 4}}},
        // Elements the browser shows as markup, whatever a web browser does with them.
        ScanCase{"<textarea><a href=tree5>x</a></textarea><xmp><a href=tree6>x</a></xmp>",
                 {{"5", 5}, {"6", 6}}},
        ScanCase{"<noscript><a href=tree5>x</a></noscript><iframe><a href=tree6>x</a></iframe>",
                 {{"5", 5}, {"6", 6}}},
        ScanCase{"<plaintext><template><svg><a href=tree5>x</a>", {{"5", 5}}}));

TEST(LinkScannerPositionsTest, spanTheTagTheAddressAndTheNumber) {
    const std::string html = "<p><A HREF=\"about:tree12\x01x\">see</A></p>";
    const std::vector<ArticleLinkAt> links = findArticleLinks(html);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(html.substr(links[0].tagBegin, links[0].tagEnd - links[0].tagBegin),
              "<A HREF=\"about:tree12\x01x\">");
    EXPECT_EQ(html.substr(links[0].addressBegin, links[0].addressEnd - links[0].addressBegin),
              "about:tree12\x01x");
    EXPECT_EQ(html.substr(links[0].numberBegin, links[0].numberEnd - links[0].numberBegin), "12");
}

TEST(AnchorCloseTagTest, findsTheTagThatEndsTheAnchor) {
    struct Case {
        std::string html;
        std::string closing; // empty: none
    };
    const Case cases[] = {
        {"<a href=tree1>x</a>y", "</a>"},
        {"<a href=tree1>x<b>y</b></A >z", "</A >"},
        {"<a href=tree1>x<!-- </a> --></a>", "</a>"},
        {"<a href=tree1>x", ""},
        {"<a href=tree1>x<a href=tree2>y</a>", ""}, // another anchor opens first
    };
    for (const Case& c : cases) {
        const std::vector<ArticleLinkAt> links = findArticleLinks(c.html);
        ASSERT_FALSE(links.empty()) << c.html;
        const auto close = anchorCloseTag(c.html, links[0].tagEnd);
        EXPECT_EQ(close ? c.html.substr(close->first, close->second - close->first) : "", c.closing)
            << c.html;
    }
}

} // namespace
} // namespace zelmara
