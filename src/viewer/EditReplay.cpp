/*
 * Keeps the undo and redo history of edits to two article trees, each tree paired with its own
 * link index. Each edit method builds that tree's index first, turns the nodes it is given into
 * absolute indices and wraps them in a TreeEdit, which make applies and records. Undo and redo
 * move edits between the done_ and undone_ stacks. Any new recorded change empties undone_.
 */
#include "zelmara/viewer/EditReplay.h"

#include <optional>
#include <utility>

namespace zelmara {

EditReplay::EditReplay(ArticleTree& first, ArticleTree& second)
    : first_(first), second_(second), firstLinks_(first), secondLinks_(second) {}

LinkIndex& EditReplay::links(const ArticleTree& tree) {
    // The tree is matched by address, so any tree that is not first_ gets the second index.
    LinkIndex& index = &tree == &first_ ? firstLinks_ : secondLinks_;
    index.build(); // before the first change, as every edit needs it
    return index;
}

void EditReplay::make(std::unique_ptr<TreeEdit> edit) {
    edit->apply();
    // An edit that changed nothing is not recorded, so it neither empties the redo stack nor
    // leaves undo a step that does nothing.
    if (!edit->changed())
        return;
    done_.push_back(std::move(edit));
    undone_.clear();
}

void EditReplay::addBranch(ArticleTree& tree, ArticleNode* beside, bool asChild, const std::string& caption) {
    LinkIndex& index = links(tree);
    // A null `beside` is passed on as no index at all.
    make(std::make_unique<AddBranch>(
        tree, index, beside ? std::optional(tree.absoluteIndex(*beside)) : std::nullopt, asChild, caption));
}

void EditReplay::removeBranch(ArticleTree& tree, ArticleNode& node) {
    LinkIndex& index = links(tree);
    make(std::make_unique<RemoveBranch>(tree, index, tree.absoluteIndex(node)));
}

void EditReplay::moveBranch(ArticleTree& tree, ArticleNode& node, ArticleNode* target,
                            ArticleTree::Place place) {
    LinkIndex& index = links(tree);
    make(std::make_unique<MoveBranch>(tree, index, tree.absoluteIndex(node),
                                      target ? std::optional(tree.absoluteIndex(*target)) : std::nullopt,
                                      place));
}

void EditReplay::rename(ArticleTree& tree, ArticleNode& node, const std::string& caption) {
    LinkIndex& index = links(tree);
    make(std::make_unique<RenameBranch>(tree, index, tree.absoluteIndex(node), caption));
}

void EditReplay::commitText(ArticleTree& tree, ArticleNode& node, std::string text) {
    // Identical text makes no edit, and the index is not built for it.
    if (node.info()->html == text)
        return;
    LinkIndex& index = links(tree);
    make(std::make_unique<CommitText>(tree, index, tree.absoluteIndex(node), std::move(text)));
}

bool EditReplay::undo() {
    if (done_.empty())
        return false;
    // The most recent edit is reverted first, then kept on undone_ so that redo can apply it
    // again.
    done_.back()->revert();
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    return true;
}

bool EditReplay::redo() {
    if (undone_.empty())
        return false;
    undone_.back()->apply();
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return true;
}

} // namespace zelmara
