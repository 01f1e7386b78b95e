// Links after structural changes: each case reshapes a small tree once and states every text that
// changes; every other text must stay byte for byte, undoing must bring back the tree exactly, and
// redoing must give the same texts again.

#include "OutlineTree.h"

#include "zelmara/viewer/TreeEdits.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zelmara {
namespace {

using namespace testing_support;
using Place = ArticleTree::Place;

// Absolute indices: A 0, A1 1, A1a 2, A2 3, B 4, B1 5, C 6, C1 7, C2 8, C3 9, C4 10, C5 11.
const char* const kOutline = "A\n A1\n  A1a\n A2\nB\n B1\nC\n C1\n C2\n C3\n C4\n C5\n";

using MakeEdit = std::function<std::unique_ptr<TreeEdit>(ArticleTree&, LinkIndex&)>;

MakeEdit move(std::string node, std::string target, Place place) {
    return [=](ArticleTree& tree, LinkIndex& links) {
        return std::make_unique<MoveBranch>(
            tree, links, indexOf(tree, node),
            target.empty() ? std::nullopt : std::optional(indexOf(tree, target)), place);
    };
}

MakeEdit addAfter(std::string node) {
    return [=](ArticleTree& tree, LinkIndex& links) {
        return std::make_unique<AddBranch>(tree, links, indexOf(tree, node), false, "new");
    };
}

MakeEdit addChildTo(std::string node) {
    return [=](ArticleTree& tree, LinkIndex& links) {
        return std::make_unique<AddBranch>(tree, links, indexOf(tree, node), true, "new");
    };
}

MakeEdit remove(std::string node) {
    return [=](ArticleTree& tree, LinkIndex& links) {
        return std::make_unique<RemoveBranch>(tree, links, indexOf(tree, node));
    };
}

struct RewriteCase {
    std::string name;
    std::map<std::string, std::string> texts; // by caption; the other articles are empty
    MakeEdit edit;
    std::map<std::string, std::string> changed; // texts after the edit, by caption
};

void PrintTo(const RewriteCase& c, std::ostream* os) {
    *os << c.name;
}

class LinkRewriteTest : public testing::TestWithParam<RewriteCase> {};

TEST_P(LinkRewriteTest, rewritesExactlyTheMovedTargetsAndUndoesExactly) {
    const RewriteCase& c = GetParam();
    ArticleTree tree;
    buildOutline(tree, kOutline);
    for (const auto& [caption, text] : c.texts)
        textOf(tree, caption) = text;
    const std::string before = picture(tree);
    LinkIndex links(tree);
    const std::unique_ptr<TreeEdit> edit = c.edit(tree, links);

    edit->apply();
    for (int i = 0; i < tree.count(); ++i) {
        const ArticleNode& node = tree.nodeAt(i);
        const auto changed = c.changed.find(node.caption());
        const auto original = c.texts.find(node.caption());
        const std::string expected = changed != c.changed.end()  ? changed->second
                                     : original != c.texts.end() ? original->second
                                                                 : "";
        EXPECT_EQ(node.info()->html, expected) << node.caption();
    }
    const std::string after = picture(tree);

    edit->revert();
    EXPECT_EQ(picture(tree), before);
    edit->apply();
    EXPECT_EQ(picture(tree), after);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, LinkRewriteTest,
    testing::Values(
        // Order after: B 0, B1 1, C 2, C1..C5 3..7, A 8, A1 9, A1a 10, A2 11.
        RewriteCase{"moveDown_branchToTheEndOfTheTopLevel",
                    {{"C", "<a href=\"tree0\">A</a> <a href=\"tree5\">B1</a> <a href=\"tree9\">C3</a>"}},
                    move("A", "", Place::LastRoot),
                    {{"C", "<a href=\"tree8\">A</a> <a href=\"tree1\">B1</a> <a href=\"tree5\">C3</a>"}}},
        // Order after: C 0, C1..C5 1..5, A 6, A1 7, A1a 8, A2 9, B 10, B1 11. Shorter numbers shift the rest.
        RewriteCase{
            "moveUp_branchBeforeTheFirstRoot",
            {{"A1a", "<a href=\"tree6\">C</a> <a href=\"tree2\">self</a> <a href=\"tree11\">C5</a>."}},
            move("C", "A", Place::Before),
            {{"A1a", "<a href=\"tree0\">C</a> <a href=\"tree8\">self</a> <a href=\"tree5\">C5</a>."}}},
        // Order after: A 0, A1 1, A1a 2, B1 3, A2 4, B 5, C 6.
        RewriteCase{
            "moveIntoAnotherParent",
            {{"B", "<a href=tree5>B1</a><a href=tree3>A2</a><a href=tree4>B</a><a href=tree6>C</a>"}},
            move("B1", "A1", Place::LastChildOf),
            {{"B", "<a href=tree3>B1</a><a href=tree4>A2</a><a href=tree5>B</a><a href=tree6>C</a>"}}},
        // Order after: A 0, A1 1, A2 2, B 3, B1 4, C 5, C1..C5 6..10, A1a 11. Longer numbers shift the rest.
        RewriteCase{"moveAcrossTheWholeTree",
                    {{"A1", "<a href=\"tree2\">A1a</a> and <a href=\"tree11\">C5</a>."}},
                    move("A1a", "", Place::LastRoot),
                    {{"A1", "<a href=\"tree11\">A1a</a> and <a href=\"tree10\">C5</a>."}}},
        // Under A as its last child, B keeps its place in pre-order and so every index.
        RewriteCase{"moveThatKeepsEveryIndex",
                    {{"C", "<a href=tree4>B</a> <a href=tree5>B1</a> <a href=tree6>C</a>"}},
                    move("B", "A", Place::LastChildOf),
                    {}},
        // The new node comes at 3, after A1's branch.
        RewriteCase{
            "addAfter_shiftsTheTargetsAfterIt",
            {{"C2", "<a href=tree1>A1</a> <a href=tree2>A1a</a> <a href=tree3>A2</a> <a href=tree11>C5</a>"}},
            addAfter("A1"),
            {{"C2",
              "<a href=tree1>A1</a> <a href=tree2>A1a</a> <a href=tree4>A2</a> <a href=tree12>C5</a>"}}},
        RewriteCase{"addSubordinate_shiftsTheTargetsAfterIt",
                    {{"A", "<a href=tree5>B1</a> <a href=tree6>C</a>"}},
                    addChildTo("B1"),
                    {{"A", "<a href=tree5>B1</a> <a href=tree7>C</a>"}}},
        // Numbers past the end move with the end, so that they never come to name the new node.
        RewriteCase{
            "addAtTheEnd_numbersPastTheEndStayPastIt",
            {{"A", "<a href=tree11>C5</a> <a href=tree12>x</a> <a href=tree99>y</a> <a href=tree-1>z</a>"}},
            addAfter("C5"),
            {{"A", "<a href=tree11>C5</a> <a href=tree13>x</a> <a href=tree100>y</a> <a href=tree-1>z</a>"}}},
        RewriteCase{
            "removeBeforeTargets_linksIntoTheBranchLeadToItsParent",
            {{"C", "<a href=tree1>A1</a> <a href=tree2>A1a</a> <a href=tree3>A2</a> <a href=tree11>C5</a>"}},
            remove("A1"),
            {{"C", "<a href=tree0>A1</a> <a href=tree0>A1a</a> <a href=tree1>A2</a> <a href=tree9>C5</a>"}}},
        // A top-level branch has no parent to lead to: the anchors go, their text stays.
        RewriteCase{
            "removeTopLevelBranch_linksIntoItBecomePlainText",
            {{"A",
              "see <a href=\"tree1\">A1</a> and <a href=\"tree6\">C</a>, <A HREF=tree9><b>C3</b></A >!"}},
            remove("C"),
            {{"A", "see <a href=\"tree1\">A1</a> and C, <b>C3</b>!"}}},
        RewriteCase{"removeBranch_linksInsideItGoWithIt",
                    {{"A", "<a href=tree5>B1</a> <a href=tree6>C</a>"},
                     {"B1", "<a href=tree0>A</a> <a href=tree5>self</a>"}},
                    remove("B"),
                    {{"A", "B1 <a href=tree4>C</a>"}}},
        // The new root comes at 4, so B moves from 4 to 5. The prefixes stay as written; the number is
        // written in plain decimal; what follows a code-1 character stays; "tree" alone names node 0.
        RewriteCase{
            "everyLinkForm",
            {{"C", "<a href=\"tree4\">1</a><A HREF='TREE4'>2</A><a href=about:tree4>3</a>"
                   "<a href=\"blanktree4\">4</a><a href=\"About:BlankTree4\">5</a><a href=\"tree$4\">6</a>"
                   "<a href=\"tree0x4\">7</a><a href=\"treex4\">8</a><a href=\"tree 4\">9</a>"
                   "<a href=\"tree+4\">10</a><a href=\"tree04\">11</a><a href=\"tree4\x01x\">12</a>"
                   "<a href=\"tree&#52;\">13</a><a href=\"tree\">14</a><a href=\"treeabc\">15</a>"}},
            addAfter("A"),
            {{"C", "<a href=\"tree5\">1</a><A HREF='TREE5'>2</A><a href=about:tree5>3</a>"
                   "<a href=\"blanktree5\">4</a><a href=\"About:BlankTree5\">5</a><a href=\"tree5\">6</a>"
                   "<a href=\"tree5\">7</a><a href=\"tree5\">8</a><a href=\"tree5\">9</a>"
                   "<a href=\"tree5\">10</a><a href=\"tree5\">11</a><a href=\"tree5\x01x\">12</a>"
                   "<a href=\"tree5\">13</a><a href=\"tree\">14</a><a href=\"treeabc\">15</a>"}}},
        // Order after: A 0, A2 1, B 2, B1 3, C 4, C1..C5 5..9, A1 10, A1a 11.
        RewriteCase{"articleLinkingToItself_movesWithIt",
                    {{"A1a", "<a href=tree2>me</a> <a href=tree1>parent</a>"}},
                    move("A1", "", Place::LastRoot),
                    {{"A1a", "<a href=tree11>me</a> <a href=tree10>parent</a>"}}},
        // Links that are not followed (in a comment, self-closing) are not touched.
        RewriteCase{"linksTheReaderCannotFollow_stayAsWritten",
                    {{"C", "<!-- <a href=tree5>B1</a> --><a href=tree5/>x<a href=tree5>B1</a>"}},
                    addAfter("A"),
                    {{"C", "<!-- <a href=tree5>B1</a> --><a href=tree5/>x<a href=tree6>B1</a>"}}}),
    [](const testing::TestParamInfo<RewriteCase>& info) { return info.param.name; });

} // namespace
} // namespace zelmara
