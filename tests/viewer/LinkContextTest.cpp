/*
 * Checks the plain-text snippet shown around an article link and the caption path of a node. Each
 * link is found with findArticleLinks, and linkSnippet is taken at its numberBegin with neighbours
 * held to 20 characters; captionPath is read on an outline built by buildOutline.
 */
#include "OutlineTree.h"

#include "zelmara/viewer/LinkContext.h"
#include "zelmara/viewer/LinkScanner.h"

#include <gtest/gtest.h>

#include <string>

namespace zelmara {
namespace {

TEST(LinkSnippetTest, showsPlainTextAroundTheLink) {
    struct Case {
        std::string html;
        std::string before, link, after;
    };
    const std::string longText(200, 'w');
    const Case cases[] = {
        {"<p>See <b>also</b>:\r\n <a href=\"tree5\">the <i>first</i>&nbsp;article</a>, then   more.</p>",
         "See also:", "the first article", ", then more."},
        {"<a href=tree5>start</a>", "", "start", ""},
        {"no end <a href=tree5>open anchor", "no end", "open anchor", ""},
        // Long neighbours are cut at a word boundary; a run without one is cut where it must be.
        {"one two three four five six seven eight nine ten <a href=tree5>x</a> eleven twelve thirteen "
         "fourteen",
         "seven eight nine ten", "x", "eleven twelve"},
        {longText + "<a href=tree5>x</a>", longText.substr(0, 20), "x", ""},
    };
    for (const Case& c : cases) {
        const auto links = findArticleLinks(c.html);
        ASSERT_EQ(links.size(), 1u) << c.html;
        // At a limit of 20, "seven eight nine ten" fits exactly, while "eleven twelve thirteen"
        // would need 22, so the cut falls after "twelve".
        const LinkSnippet s = linkSnippet(c.html, links[0].numberBegin, 20);
        EXPECT_EQ(s.before, c.before) << c.html;
        EXPECT_EQ(s.link, c.link) << c.html;
        EXPECT_EQ(s.after, c.after) << c.html;
    }
    // Offset 3 lies in the tag name, not at a link's number, so no link text is found.
    EXPECT_EQ(linkSnippet("<a href=tree5>x</a>", 3).link, ""); // no link's number there
}

TEST(CaptionPathTest, joinsCaptionsFromTheRootDown) {
    ArticleTree tree;
    testing_support::buildOutline(tree, "A\n A1\n  A1a\nB\n");
    EXPECT_EQ(captionPath(testing_support::nodeCaptioned(tree, "A1a"), " / "), "A / A1 / A1a");
    EXPECT_EQ(captionPath(testing_support::nodeCaptioned(tree, "B"), " / "), "B");
}

} // namespace
} // namespace zelmara
