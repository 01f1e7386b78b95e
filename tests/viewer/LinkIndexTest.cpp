// What the link index answers: who links to a node, who links into a branch from outside it, which
// numbers lead nowhere, and what a rewrite reports.

#include "OutlineTree.h"

#include "zelmara/viewer/LinkIndex.h"
#include "zelmara/viewer/TreeEdits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zelmara {
namespace {

using namespace testing_support;

// A 0, A1 1, A1a 2, A2 3, B 4, B1 5, C 6.
class LinkIndexTest : public testing::Test {
protected:
    LinkIndexTest() {
        buildOutline(tree, "A\n A1\n  A1a\n A2\nB\n B1\nC\n");
        textOf(tree, "A") = "<a href=tree2>A1a</a> <a href=tree6>C</a>";
        textOf(tree, "A1") = "<a href=tree2>down</a> and <a href=tree2>again</a>";
        textOf(tree, "A1a") = "<a href=tree2>self</a> <a href=tree1>up</a>";
        textOf(tree, "B1") = "x <a href=tree2>A1a</a> <a href=tree7>nowhere</a> <a href='tree-4'>before</a>";
        textOf(tree, "C") = "<a href=\"tree$2\">A1a</a> <a href=tree99>nowhere</a>";
    }

    std::vector<std::string> captions(const std::vector<LinkingArticle>& articles) {
        std::vector<std::string> out;
        for (const LinkingArticle& a : articles)
            out.push_back(a.article->caption() + ":" + std::to_string(a.links));
        return out;
    }

    ArticleTree tree;
    LinkIndex links{tree};
};

TEST_F(LinkIndexTest, linksTo_listsTheLinkingArticlesInTreeOrder) {
    EXPECT_EQ(captions(links.linksTo(nodeCaptioned(tree, "A1a"))),
              (std::vector<std::string>{"A:1", "A1:2", "A1a:1", "B1:1", "C:1"}));
    EXPECT_EQ(captions(links.linksTo(nodeCaptioned(tree, "A1"))), std::vector<std::string>{"A1a:1"});
    EXPECT_TRUE(links.linksTo(nodeCaptioned(tree, "B")).empty());
    // The first link's number, for a snippet around it.
    const auto fromB1 = links.linksTo(nodeCaptioned(tree, "A1a"))[3];
    EXPECT_EQ(textOf(tree, "B1").substr(fromB1.firstLinkAt, 1), "2");
}

TEST_F(LinkIndexTest, linksInto_countsOnlyArticlesOutsideTheBranch) {
    // A1's branch is A1 and A1a: their links to each other do not count.
    EXPECT_EQ(captions(links.linksInto(nodeCaptioned(tree, "A1"))),
              (std::vector<std::string>{"A:1", "B1:1", "C:1"}));
    EXPECT_EQ(captions(links.linksInto(nodeCaptioned(tree, "C"))), std::vector<std::string>{"A:1"});
    EXPECT_TRUE(links.linksInto(nodeCaptioned(tree, "B")).empty());
}

TEST_F(LinkIndexTest, linksOutsideTree_areNegativeOrNotBelowTheCount) {
    std::vector<std::string> found;
    for (const LinkOutsideTree& link : links.linksOutsideTree())
        found.push_back(link.article->caption() + ":" + std::to_string(link.number));
    EXPECT_EQ(found, (std::vector<std::string>{"B1:7", "B1:-4", "C:99"}));
    EXPECT_EQ(links.linkCount(), 11u);
}

TEST_F(LinkIndexTest, rewriteReportsWhatItChangedAndWhatUndoNeeds) {
    links.build();
    // Removing A1 renumbers the links past it, leads those into it to A, and the hexadecimal one in C
    // is written in decimal: its old text is kept, and so are those of the redirected links.
    RemoveBranch remove(tree, links, indexOf(tree, "A1"));
    remove.apply();
    const LinkRewrite& rewrite = remove.rewrite();
    EXPECT_EQ(rewrite.redirected, 3); // from A, B1 and C
    EXPECT_EQ(rewrite.renumbered, 3); // A's to C, and the two past the end
    std::vector<std::string> changed;
    for (const ArticleNode* n : rewrite.changedArticles)
        changed.push_back(n->caption());
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, (std::vector<std::string>{"A", "B1", "C"}));
    std::vector<int> saved;
    for (const auto& s : rewrite.savedTexts)
        saved.push_back(s.index);
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved, (std::vector<int>{0, 5, 6})); // A, B1 and C, numbered as before the removal
    EXPECT_EQ(textOf(tree, "C"), "<a href=\"tree0\">A1a</a> <a href=tree97>nowhere</a>");
}

TEST_F(LinkIndexTest, committedTextIsFollowedFromThenOn) {
    links.build();
    CommitText commit(tree, links, indexOf(tree, "B"), "<a href=tree5>B1</a>");
    commit.apply();
    MoveBranch move(tree, links, indexOf(tree, "C"), indexOf(tree, "A"), ArticleTree::Place::Before);
    move.apply();
    EXPECT_EQ(textOf(tree, "B"), "<a href=tree6>B1</a>");
    EXPECT_EQ(captions(links.linksTo(nodeCaptioned(tree, "B1"))), std::vector<std::string>{"B:1"});
}

TEST_F(LinkIndexTest, textsChangedBeforeTheIndexIsBuiltAreReadWhenItIs) {
    CommitText commit(tree, links, indexOf(tree, "B"), "<a href=tree3>A2</a>");
    commit.apply();
    EXPECT_FALSE(links.isBuilt());
    EXPECT_EQ(captions(links.linksTo(nodeCaptioned(tree, "A2"))), std::vector<std::string>{"B:1"});
}

TEST_F(LinkIndexTest, builtAPartAtATime_answersAsBuiltAtOnce_withTextsChangedMeanwhile) {
    EXPECT_FALSE(links.buildSome(1)); // the first article only
    EXPECT_FALSE(links.isBuilt());
    // One read already and one not yet: both are taken as they now are.
    CommitText first(tree, links, indexOf(tree, "A"), "<a href=tree3>A2</a>");
    first.apply();
    CommitText later(tree, links, indexOf(tree, "C"), "<a href=tree3>A2</a>");
    later.apply();
    while (!links.buildSome(1)) {
    }
    EXPECT_EQ(captions(links.linksTo(nodeCaptioned(tree, "A2"))), (std::vector<std::string>{"A:1", "C:1"}));
    EXPECT_EQ(captions(links.linksTo(nodeCaptioned(tree, "A1a"))),
              (std::vector<std::string>{"A1:2", "A1a:1", "B1:1"}));
}

TEST_F(LinkIndexTest, changeInTheMiddleOfAPartlyBuiltIndex_readsTheRestFirst) {
    textOf(tree, "C") = "<a href=tree3>A2</a>";
    EXPECT_FALSE(links.buildSome(1));                              // A only
    AddBranch add(tree, links, indexOf(tree, "A1"), false, "new"); // at 3: A2 moves on to 4
    add.apply();
    EXPECT_TRUE(links.isBuilt());
    EXPECT_EQ(textOf(tree, "C"), "<a href=tree4>A2</a>");
}

} // namespace
} // namespace zelmara
