/*
 * Two replay targets that forward each journal entry to a subject-keyed call: ReplayThroughHistory
 * passes it to the edit history, and ReplayThroughBook passes it to the book's own change methods,
 * which write every entry into this run's journal again. Each turns the tree it is given into a
 * Subject and passes the nodes on unchanged.
 */
#include "JournalReplay.h"

#include "EditedBook.h"

void ReplayThroughHistory::addBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode* beside, bool asChild,
                                     const std::string& caption) {
    history_.addBranch(subjectOf(tree), beside, asChild, caption);
}

void ReplayThroughHistory::removeBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode& node) {
    history_.removeBranch(subjectOf(tree), node);
}

void ReplayThroughHistory::moveBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode& node,
                                      zelmara::ArticleNode* target, zelmara::ArticleTree::Place place) {
    history_.moveBranch(subjectOf(tree), node, target, place);
}

void ReplayThroughHistory::rename(zelmara::ArticleTree& tree, zelmara::ArticleNode& node,
                                  const std::string& caption) {
    history_.rename(subjectOf(tree), node, caption);
}

void ReplayThroughHistory::commitText(zelmara::ArticleTree& tree, zelmara::ArticleNode& node,
                                      std::string text) {
    history_.commitText(subjectOf(tree), node, std::move(text));
}

zelmara::ArticleTree& ReplayThroughBook::tree(int index) {
    // Index 0 is the first subject; any other index, not only 1, gives the second tree.
    return book_.tree(index == 0 ? Subject::First : Subject::Second);
}

Subject ReplayThroughBook::subjectOf(const zelmara::ArticleTree& tree) {
    // The tree is compared by address with the book's first tree, so any other tree counts as the
    // second subject.
    return &tree == &book_.tree(Subject::First) ? Subject::First : Subject::Second;
}

void ReplayThroughBook::addBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode* beside, bool asChild,
                                  const std::string& caption) {
    book_.addBranch(subjectOf(tree), beside, asChild, caption);
}

void ReplayThroughBook::removeBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode& node) {
    book_.removeBranch(subjectOf(tree), node);
}

void ReplayThroughBook::moveBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode& node,
                                   zelmara::ArticleNode* target, zelmara::ArticleTree::Place place) {
    book_.moveBranch(subjectOf(tree), node, target, place);
}

void ReplayThroughBook::rename(zelmara::ArticleTree& tree, zelmara::ArticleNode& node,
                               const std::string& caption) {
    book_.rename(subjectOf(tree), node, caption);
}

void ReplayThroughBook::commitText(zelmara::ArticleTree&, zelmara::ArticleNode& node, std::string text) {
    // The tree argument is dropped because the book finds the subject from the node's root.
    book_.commitText(node, std::move(text));
}

bool ReplayThroughBook::undo() {
    // The book records the step only when one happened, so a false return leaves the journal
    // unchanged.
    return book_.undo();
}

bool ReplayThroughBook::redo() {
    return book_.redo();
}
