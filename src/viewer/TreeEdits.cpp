/*
 * Undoable edits of an article tree, each with an apply and a revert that expects the tree as
 * apply left it. Nodes are recorded by absolute index rather than by pointer, since reverting a
 * removal recreates its nodes and other edits must still find them. Branch edits build the link
 * index first, keep it in step with each change, and hold the texts it hands back so that revert
 * can restore them after undoing the structure.
 */
#include "zelmara/viewer/TreeEdits.h"

#include <memory>
#include <utility>

namespace zelmara {
namespace {

std::unique_ptr<ArticlePayload> payload(std::string text = {}) {
    return std::make_unique<ArticlePayload>(ArticlePayload{std::move(text)});
}

// A negative index, recorded for a top-level branch, means no parent, so the branch goes among the
// roots.
ArticleNode* nodeOrNull(const ArticleTree& tree, int index) {
    return index < 0 ? nullptr : &tree.nodeAt(index);
}

// Attaches a node as child number `row` of `parent` (a root when `parent` is null).
ArticleNode& attachAt(ArticleTree& tree, ArticleNode* parent, int row, std::string caption,
                      std::string text) {
    const int siblings = parent ? parent->childCount() : tree.rootCount();
    // A row past the last sibling appends, so a branch that was last returns last.
    if (row < siblings)
        return tree.insertBefore(parent ? *parent->child(row) : *tree.root(row), std::move(caption),
                                 payload(std::move(text)));
    if (parent)
        return tree.addChild(*parent, std::move(caption), payload(std::move(text)));
    return tree.addRoot(std::move(caption), payload(std::move(text)));
}

} // namespace

AddBranch::AddBranch(ArticleTree& tree, LinkIndex& links, std::optional<int> besideIndex, bool asChild,
                     std::string caption)
    : TreeEdit(tree, links), besideIndex_(besideIndex), asChild_(asChild), caption_(std::move(caption)) {}

void AddBranch::apply() {
    links_.build();
    ArticleNode* beside = besideIndex_ ? &tree_.nodeAt(*besideIndex_) : nullptr;
    ArticleNode* added = nullptr;
    // Without beside the node becomes a root; as a sibling it goes just after beside, before its
    // next sibling or, when beside is last, after it.
    if (!beside)
        added = &tree_.addRoot(caption_, payload());
    else if (asChild_)
        added = &tree_.addChild(*beside, caption_, payload());
    else if (ArticleNode* next = beside->nextSibling())
        added = &tree_.insertBefore(*next, caption_, payload());
    else
        added = &tree_.addSibling(*beside, caption_, payload());
    addedIndex_ = tree_.absoluteIndex(*added);
    rewrite_ = links_.afterInsert(*added);
}

void AddBranch::revert() {
    ArticleNode& added = tree_.nodeAt(addedIndex_);
    // Unhooked while the node is still in the tree; then the texts saved by apply come back.
    links_.beforeRemove(added);
    tree_.remove(added);
    links_.restoreTexts(std::move(rewrite_.savedTexts));
}

RemoveBranch::RemoveBranch(ArticleTree& tree, LinkIndex& links, int index)
    : TreeEdit(tree, links), index_(index) {}

void RemoveBranch::apply() {
    links_.build();
    ArticleNode& node = tree_.nodeAt(index_);
    const ArticleNode* parent = node.parent();
    // The parent index and row let revert attach the branch at the same spot; -1 marks a root.
    parentIndex_ = parent ? tree_.absoluteIndex(*parent) : -1;
    row_ = node.row();
    // Taken before removal, while the branch's links still exist.
    rewrite_ = links_.beforeRemove(node);

    // The texts leave with the branch, for an undo to bring back.
    saved_.clear();
    const int topLevel = node.level();
    // Moves each text out rather than copying it, with levels relative to the branch top, so the
    // top is 0.
    auto save = [&](const ArticleNode& n) {
        std::string text = n.info() ? std::move(n.info()->html) : std::string();
        saved_.push_back({n.level() - topLevel, n.caption(), std::move(text)});
    };
    save(node);
    disposeNode(node, save);
    releasePayload(node);
    tree_.remove(node);
}

void RemoveBranch::revert() {
    ArticleNode& top = attachAt(tree_, nodeOrNull(tree_, parentIndex_), row_,
                                std::move(saved_.front().caption), std::move(saved_.front().text));
    // Pre-order with levels: each node's parent is the latest node one level up.
    std::vector<ArticleNode*> path{&top};
    for (std::size_t i = 1; i < saved_.size(); ++i) {
        SavedNode& n = saved_[i];
        // Each level may be at most one above the previous one. Example: levels 0, 1, 2, 1 attach
        // A under the top, B under A, then, after resizing the path to one entry, C under the top.
        path.resize(static_cast<std::size_t>(n.level));
        path.push_back(&tree_.addChild(*path.back(), std::move(n.caption), payload(std::move(n.text))));
    }
    saved_.clear();
    links_.afterInsert(top);
    links_.restoreTexts(std::move(rewrite_.savedTexts));
}

MoveBranch::MoveBranch(ArticleTree& tree, LinkIndex& links, int index, std::optional<int> targetIndex,
                       ArticleTree::Place place)
    : TreeEdit(tree, links), index_(index), targetIndex_(targetIndex), place_(place) {}

void MoveBranch::apply() {
    links_.build();
    ArticleNode& node = tree_.nodeAt(index_);
    ArticleNode* target = targetIndex_ ? &tree_.nodeAt(*targetIndex_) : nullptr;
    const ArticleNode* oldParent = node.parent();
    const ArticleNode* oldNext = node.nextSibling();
    changed_ = tree_.move(node, target, place_);
    if (!changed_)
        return;
    // Indices are taken after the move, since moving the branch shifts them and revert works on
    // the tree as moved.
    movedIndex_ = tree_.absoluteIndex(node);
    oldNextIndex_ = oldNext ? tree_.absoluteIndex(*oldNext) : -1;
    oldParentIndex_ = oldParent ? tree_.absoluteIndex(*oldParent) : -1;
    rewrite_ = links_.afterMove(node, index_);
}

void MoveBranch::revert() {
    // A move that changed nothing recorded nothing to undo.
    if (!changed_)
        return;
    ArticleNode& node = tree_.nodeAt(movedIndex_);
    // The old next sibling pins the place exactly; without one the branch was last among its
    // siblings, under its old parent or among the roots.
    if (oldNextIndex_ >= 0)
        tree_.move(node, &tree_.nodeAt(oldNextIndex_), ArticleTree::Place::Before);
    else if (oldParentIndex_ >= 0)
        tree_.move(node, &tree_.nodeAt(oldParentIndex_), ArticleTree::Place::LastChildOf);
    else
        tree_.move(node, nullptr, ArticleTree::Place::LastRoot);
    links_.afterMove(node, movedIndex_);
    links_.restoreTexts(std::move(rewrite_.savedTexts));
}

RenameBranch::RenameBranch(ArticleTree& tree, LinkIndex& links, int index, std::string caption)
    : TreeEdit(tree, links), index_(index), caption_(std::move(caption)) {}

void RenameBranch::apply() {
    ArticleNode& node = tree_.nodeAt(index_);
    oldCaption_ = node.caption();
    tree_.setCaption(node, caption_);
}

void RenameBranch::revert() {
    tree_.setCaption(tree_.nodeAt(index_), oldCaption_);
}

CommitText::CommitText(ArticleTree& tree, LinkIndex& links, int index, std::string text)
    : TreeEdit(tree, links), index_(index), text_(std::move(text)) {}

void CommitText::apply() {
    // Needs the node to have a payload; the replaced text is kept for revert.
    oldText_ = tree_.nodeAt(index_).info()->html;
    put(text_);
}

void CommitText::revert() {
    put(oldText_);
}

void CommitText::put(std::string text) {
    const ArticleNode& node = tree_.nodeAt(index_);
    node.info()->html = std::move(text);
    // The link index is told after every change, reverts included.
    links_.textChanged(node);
}

} // namespace zelmara
