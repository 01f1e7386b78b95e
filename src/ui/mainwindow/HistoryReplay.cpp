/*
 * Replays edits through the edit history. Each tree-level call becomes the history's call on the
 * view that shows that tree. Undo and redo report whether the stack held a step to take.
 */
#include "HistoryReplay.h"

#include "ArticleTreeView.h"
#include "EditHistory.h"

zelmara::ArticleTree& HistoryReplay::tree(int index) {
    // Index 0 gives the first view's tree, and any other index gives the second's.
    return (index == 0 ? first_ : second_).articleTree();
}

ArticleTreeView& HistoryReplay::view(const zelmara::ArticleTree& tree) const {
    // Trees are matched by address, and any tree that is not the first view's counts as the
    // second's.
    return &tree == &first_.articleTree() ? first_ : second_;
}

void HistoryReplay::addBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode* beside, bool asChild,
                              const std::string& caption) {
    history_.addBranch(view(tree), beside, asChild, caption);
}

void HistoryReplay::removeBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode& node) {
    history_.removeBranch(view(tree), node);
}

void HistoryReplay::moveBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode& node,
                               zelmara::ArticleNode* target, zelmara::ArticleTree::Place place) {
    history_.moveBranch(view(tree), node, target, place);
}

void HistoryReplay::rename(zelmara::ArticleTree& tree, zelmara::ArticleNode& node,
                           const std::string& caption) {
    history_.rename(view(tree), node, caption);
}

void HistoryReplay::commitText(zelmara::ArticleTree&, zelmara::ArticleNode& node, std::string text) {
    // The history takes the text by node alone, so the tree argument goes unused.
    history_.commitText(node, std::move(text));
}

bool HistoryReplay::undo() {
    // When the stack has nothing to undo, the method returns false and does nothing, so the caller
    // learns whether a step was taken.
    if (!history_.stack().canUndo())
        return false;
    history_.undo();
    return true;
}

bool HistoryReplay::redo() {
    if (!history_.stack().canRedo())
        return false;
    history_.redo();
    return true;
}
