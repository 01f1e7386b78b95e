/*
 * Forwards each journal edit to the edit history, on the view that shows the edited tree, so it is
 * recorded like an edit made in the window. Undo and redo return whether the stack had a step to
 * take.
 */
#include "JournalReplay.h"

#include "editing/EditHistory.h"
#include "tree/ArticleTreeView.h"

zelmara::ArticleTree& JournalReplay::tree(int index) {
    // Index 0 is the first view's tree, and every other index maps to the second's.
    return (index == 0 ? first_ : second_).articleTree();
}

ArticleTreeView& JournalReplay::view(const zelmara::ArticleTree& tree) const {
    // Matching is by address: a tree other than the first view's is taken as the second's,
    // unchecked.
    return &tree == &first_.articleTree() ? first_ : second_;
}

void JournalReplay::addBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode* beside, bool asChild,
                              const std::string& caption) {
    history_.addBranch(view(tree), beside, asChild, caption);
}

void JournalReplay::removeBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode& node) {
    history_.removeBranch(view(tree), node);
}

void JournalReplay::moveBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode& node,
                               zelmara::ArticleNode* target, zelmara::ArticleTree::Place place) {
    history_.moveBranch(view(tree), node, target, place);
}

void JournalReplay::rename(zelmara::ArticleTree& tree, zelmara::ArticleNode& node,
                           const std::string& caption) {
    history_.rename(view(tree), node, caption);
}

void JournalReplay::commitText(zelmara::ArticleTree&, zelmara::ArticleNode& node, std::string text) {
    // The tree is ignored, because the history finds the text's place from the node.
    history_.commitText(node, std::move(text));
}

bool JournalReplay::undo() {
    if (!history_.stack().canUndo())
        return false;
    history_.undo();
    return true;
}

bool JournalReplay::redo() {
    // Returns false without touching the history when there is nothing to redo, which tells the
    // journal that the step is missing.
    if (!history_.stack().canRedo())
        return false;
    history_.redo();
    return true;
}
