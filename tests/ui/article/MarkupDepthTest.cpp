// The byte scan that tells how deep a page nests before the browser imports it, and the flattening of
// what lies deeper.
#include "article/MarkupDepth.h"

#include <gtest/gtest.h>

namespace {

// Wraps inside in depth copies of the tag, opening ones first and closing ones after, so
// nested("div", 2, "x") gives "<div><div>x</div></div>" and depth 0 gives inside alone.
std::string nested(std::string_view tag, std::size_t depth, std::string_view inside) {
    std::string html;
    for (std::size_t i = 0; i < depth; ++i)
        html.append("<").append(tag).append(">");
    html.append(inside);
    for (std::size_t i = 0; i < depth; ++i)
        html.append("</").append(tag).append(">");
    return html;
}

// One row of the depth table; what is printed with a failure to name the row.
struct DepthCase {
    const char* what;
    std::string html;
    std::size_t depth;
};

TEST(MarkupDepth, CountsElementsThatHoldContent) {
    const DepthCase cases[] = {
        {"plain text", "just text", 0},
        {"nested divs", nested("div", 3, "x"), 3},
        {"case of the names", "<DIV><Span>x</sPaN></div>", 2},
        {"siblings do not add up", "<b>a</b><i>b</i><u>c</u>", 1},
        {"paragraphs and items end where the next starts", "<p>a<p>b<ul><li>c<li>d</ul>", 1},
        {"elements without content", "<br><img src=a><hr><br/><span/>", 0},
        {"a stray closing tag is ignored", "</div></div><div><div>x", 2},
        {"comments and text with <", "<!-- <div><div> --> a < b", 0},
        {"unclosed inline markup nests", "<b>a<b>b<b>c", 3},
    };
    for (const DepthCase& c : cases)
        EXPECT_EQ(markupDepth(c.html), c.depth) << c.what;
}

TEST(MarkupDepth, FlatteningKeepsTextAndShallowMarkup) {
    // Five divs cut to two: the outer two stay, the deeper divs and the <b> go, and the text x is
    // kept.
    EXPECT_EQ(flattenMarkup(nested("div", 5, "<b>x</b>"), 2), "<div><div>x</div></div>");
    // With a limit of 0 the div tags go, while the <p>, the <br> and all the text stay.
    EXPECT_EQ(flattenMarkup("<p>a<div>b<br>c</div>", 0), "<p>ab<br>c");
    const std::string shallow = "<div><p>a</p><span>b</span></div>";
    EXPECT_EQ(flattenMarkup(shallow, 2), shallow);
    // A million nested divs, flattened to the shown depth, must come back as exactly that many
    // divs around the text.
    const std::string hostile = nested("div", 1'000'000, "дно");
    const std::string flat = flattenMarkup(hostile, kShownMarkupDepth);
    EXPECT_EQ(markupDepth(flat), kShownMarkupDepth);
    EXPECT_EQ(flat, nested("div", kShownMarkupDepth, "дно"));
}

} // namespace
