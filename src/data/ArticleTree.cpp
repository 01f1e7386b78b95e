/*
 * Keeps articles as an owning tree below a hidden top node. Each node stores its row in its parent
 * and the size of its subtree, counting itself. Single edits go through take and put, which
 * renumber rows, carry size changes up to the top, and are announced to the observer before and
 * after. Batch instead appends without sizes and recounts once at its end, inside one reset.
 * count, absoluteIndex and nodeAt convert between nodes and pre-order positions by summing subtree
 * sizes.
 */
#include "zelmara/data/ArticleTree.h"

#include "zelmara/data/Error.h"

#include <iterator>
#include <utility>

namespace zelmara {

// Children are moved into a flat list, and each node's children are emptied before it is
// destroyed, so a deep chain never recurses through nested destructors.
ArticleNode::~ArticleNode() {
    std::vector<std::unique_ptr<ArticleNode>> pending = std::move(children_);
    while (!pending.empty()) {
        std::unique_ptr<ArticleNode> node = std::move(pending.back());
        pending.pop_back();
        std::move(node->children_.begin(), node->children_.end(), std::back_inserter(pending));
        node->children_.clear();
    }
}

ArticleNode* ArticleNode::parent() const {
    // A root's parent_ is the hidden top, which is reported as null; only nodes below a root get a
    // parent back.
    return parent_ && parent_->parent_ ? parent_ : nullptr;
}

ArticleNode* ArticleNode::nextSibling() const {
    // Uses the stored row, so it takes constant time; the top and a taken-out node (parent_ null)
    // have no next sibling.
    if (!parent_ || row_ + 1 >= parent_->childCount())
        return nullptr;
    return parent_->child(row_ + 1);
}

int ArticleNode::level() const {
    int level = 0;
    for (const ArticleNode* p = parent(); p; p = p->parent())
        ++level;
    return level;
}

// Follows parent_ rather than parent(), so the top is reached too; a node counts as inside its own
// subtree, which is how move refuses to place a node on itself.
bool ArticleNode::isInSubtreeOf(const ArticleNode& other) const {
    for (const ArticleNode* n = this; n; n = n->parent_)
        if (n == &other)
            return true;
    return false;
}

ArticleTree::ArticleTree() = default;
ArticleTree::~ArticleTree() = default;

ArticleNode& ArticleTree::attach(ArticleNode& parent, int row, std::string caption,
                                 std::unique_ptr<ArticlePayload> info) {
    if (observer_)
        observer_->aboutToInsert(outward(&parent), row);
    auto node = std::make_unique<ArticleNode>();
    node->caption_ = std::move(caption);
    node->info_ = std::move(info);
    ArticleNode& added = put(parent, row, std::move(node));
    if (observer_)
        observer_->inserted();
    return added;
}

// Unlinks a node that has a parent without destroying it. Later siblings move up one row, the
// parent and every ancestor lose its subtree size, and the caller owns the returned subtree with
// parent_ cleared.
std::unique_ptr<ArticleNode> ArticleTree::take(ArticleNode& node) {
    ArticleNode& parent = *node.parent_;
    const auto at = parent.children_.begin() + node.row_;
    std::unique_ptr<ArticleNode> owned = std::move(*at);
    parent.children_.erase(at);
    // Row numbering starts at the removed node's row: removing row 1 of 4 renumbers the former
    // rows 2 and 3 as 1 and 2.
    for (int i = node.row_; i < parent.childCount(); ++i)
        parent.children_[static_cast<std::size_t>(i)]->row_ = i;
    detachedSizeChange(&parent, -node.subtreeSize_);
    owned->parent_ = nullptr;
    return owned;
}

// row may be 0 to childCount(); the node's own subtreeSize_ must already be correct, since only
// that value is added up the chain.
ArticleNode& ArticleTree::put(ArticleNode& parent, int row, std::unique_ptr<ArticleNode> node) {
    ArticleNode& added = *node;
    node->parent_ = &parent;
    parent.children_.insert(parent.children_.begin() + row, std::move(node));
    for (int i = row; i < parent.childCount(); ++i)
        parent.children_[static_cast<std::size_t>(i)]->row_ = i;
    detachedSizeChange(&parent, added.subtreeSize_);
    return added;
}

// Includes the top itself, so count() follows every take and put.
void ArticleTree::detachedSizeChange(ArticleNode* from, int delta) {
    for (ArticleNode* n = from; n; n = n->parent_)
        n->subtreeSize_ += delta;
}

ArticleNode& ArticleTree::addRoot(std::string caption, std::unique_ptr<ArticlePayload> info) {
    return attach(top_, top_.childCount(), std::move(caption), std::move(info));
}

ArticleNode& ArticleTree::addChild(ArticleNode& parent, std::string caption,
                                   std::unique_ptr<ArticlePayload> info) {
    return attach(parent, parent.childCount(), std::move(caption), std::move(info));
}

// Appends at the end of the node's parent's children, not directly after the node; for a root this
// adds a root.
ArticleNode& ArticleTree::addSibling(ArticleNode& node, std::string caption,
                                     std::unique_ptr<ArticlePayload> info) {
    ArticleNode& parent = *node.parent_;
    return attach(parent, parent.childCount(), std::move(caption), std::move(info));
}

ArticleNode& ArticleTree::insertBefore(ArticleNode& node, std::string caption,
                                       std::unique_ptr<ArticlePayload> info) {
    return attach(*node.parent_, node.row_, std::move(caption), std::move(info));
}

// Returns false and changes nothing when the target is null, when the target lies in the node's
// subtree (for LastChildOf or Before), or when the order would not change. LastRoot ignores the
// target.
bool ArticleTree::move(ArticleNode& node, ArticleNode* target, Place place) {
    ArticleNode* destination = nullptr;
    int destinationRow = 0;
    switch (place) {
    case Place::LastChildOf:
        if (!target || target->isInSubtreeOf(node))
            return false;
        destination = target;
        destinationRow = target->childCount();
        break;
    case Place::Before:
        if (!target || target->isInSubtreeOf(node))
            return false;
        destination = target->parent_;
        destinationRow = target->row_;
        break;
    case Place::LastRoot:
        destination = &top_;
        destinationRow = top_.childCount();
        break;
    }
    ArticleNode* source = node.parent_;
    const int sourceRow = node.row_;
    // Landing on its own place, or just past it, leaves the order as it is.
    if (destination == source && (destinationRow == sourceRow || destinationRow == sourceRow + 1))
        return false;

    if (observer_)
        observer_->aboutToMove(outward(source), sourceRow, outward(destination), destinationRow);
    std::unique_ptr<ArticleNode> owned = take(node);
    // The destination row was counted with the node still in place.
    const int row = destination == source && destinationRow > sourceRow ? destinationRow - 1 : destinationRow;
    // Example: a node at row 1 moved Before row 4 of the same parent; after take the old row 4 is
    // row 3, so the node is put at 3, just before it.
    put(*destination, row, std::move(owned));
    if (observer_)
        observer_->moved();
    return true;
}

void ArticleTree::remove(ArticleNode& node) {
    // Read before take, because take clears parent_.
    ArticleNode* parent = node.parent_;
    const int row = node.row_;
    if (observer_)
        observer_->aboutToRemove(outward(parent), row);
    // Destroys the whole subtree through ~ArticleNode.
    take(node).reset();
    if (observer_)
        observer_->removed();
}

void ArticleTree::setCaption(ArticleNode& node, std::string caption) {
    node.caption_ = std::move(caption);
    if (observer_)
        observer_->captionChanged(node);
}

void ArticleTree::clear() {
    if (observer_)
        observer_->aboutToReset();
    // The roots are taken out first, so the tree is already empty (top size 1) while they are
    // destroyed between aboutToReset and reset.
    std::vector<std::unique_ptr<ArticleNode>> roots = std::move(top_.children_);
    top_.children_.clear();
    top_.subtreeSize_ = 1;
    roots.clear();
    if (observer_)
        observer_->reset();
}

// Takes over all of other's nodes and drops this tree's own. Both observers see one reset, and
// other is left empty with top size 1. Adopting itself does nothing.
void ArticleTree::adopt(ArticleTree& other) {
    if (&other == this)
        return;
    for (ArticleTree* tree : {this, &other})
        if (tree->observer_)
            tree->observer_->aboutToReset();
    std::vector<std::unique_ptr<ArticleNode>> replaced = std::exchange(top_.children_, {});
    top_.children_ = std::exchange(other.top_.children_, {});
    // The roots must point at this tree's top node; the sizes below carry over unchanged.
    for (const auto& root : top_.children_)
        root->parent_ = &top_;
    top_.subtreeSize_ = std::exchange(other.top_.subtreeSize_, 1);
    replaced.clear();
    for (ArticleTree* tree : {this, &other})
        if (tree->observer_)
            tree->observer_->reset();
}

ArticleNode* ArticleTree::firstRoot() const {
    return top_.firstChild();
}
int ArticleTree::rootCount() const {
    return top_.childCount();
}
ArticleNode* ArticleTree::root(int row) const {
    return top_.child(row);
}
// The top counts itself, so an empty tree gives 0.
int ArticleTree::count() const {
    return top_.subtreeSize_ - 1;
}

// At each step upward, adds the sizes of the earlier siblings, plus one for every parent that is
// not the top. Example: roots A (with A1, A2) and B (with B1): for B1, adds 1 for B, then 3 for A,
// giving 4.
int ArticleTree::absoluteIndex(const ArticleNode& node) const {
    int index = 0;
    for (const ArticleNode* n = &node; n->parent_; n = n->parent_) {
        const ArticleNode& parent = *n->parent_;
        for (int i = 0; i < n->row_; ++i)
            index += parent.child(i)->subtreeSize_;
        if (&parent != &top_)
            ++index; // the parent comes before its children
    }
    return index;
}

// Descends from the top, skipping children whose subtrees lie wholly before the index. Entering a
// child subtracts one for the child itself. Same example, index 4: skip A (4−3=1), enter B (0),
// return B1. Out-of-range indices throw Error.
ArticleNode& ArticleTree::nodeAt(int index) const {
    if (index < 0 || index >= count())
        throw Error("Invalid index");
    const ArticleNode* parent = &top_;
    int remaining = index;
    for (;;) {
        for (const auto& child : parent->children_) {
            if (remaining < child->subtreeSize_) {
                if (remaining == 0)
                    return *child;
                --remaining;
                parent = child.get();
                break;
            }
            remaining -= child->subtreeSize_;
        }
    }
}

void ArticleTree::recountSizes() {
    // Post-order without recursion: a node's size is final once all its children are done.
    std::vector<std::pair<ArticleNode*, int>> stack{{&top_, 0}};
    while (!stack.empty()) {
        // The reference is used only before emplace_back, which may reallocate; the next turn
        // reads back() again.
        auto& [node, next] = stack.back();
        if (next < node->childCount()) {
            ArticleNode* child = node->child(next++);
            stack.emplace_back(child, 0);
            continue;
        }
        int size = 1;
        for (const auto& child : node->children_)
            size += child->subtreeSize_;
        node->subtreeSize_ = size;
        stack.pop_back();
    }
}

// Between construction and destruction, rows are kept but sizes go stale, so count, absoluteIndex
// and nodeAt are wrong until the Batch ends.
ArticleTree::Batch::Batch(ArticleTree& tree) : tree_(tree) {
    if (tree_.observer_)
        tree_.observer_->aboutToReset();
}

ArticleTree::Batch::~Batch() {
    tree_.recountSizes();
    if (tree_.observer_)
        tree_.observer_->reset();
}

ArticleNode& ArticleTree::Batch::addRoot(std::string caption, std::unique_ptr<ArticlePayload> info) {
    return addChild(tree_.top_, std::move(caption), std::move(info));
}

// Appending at the end needs no renumbering of siblings; sizes wait for recountSizes.
ArticleNode& ArticleTree::Batch::addChild(ArticleNode& parent, std::string caption,
                                          std::unique_ptr<ArticlePayload> info) {
    auto node = std::make_unique<ArticleNode>();
    node->caption_ = std::move(caption);
    node->info_ = std::move(info);
    node->parent_ = &parent;
    node->row_ = parent.childCount();
    ArticleNode& added = *node;
    parent.children_.push_back(std::move(node));
    return added;
}

void releasePayload(ArticleNode& node) {
    node.info_.reset();
}

// Calls onRelease and then drops the payload for every node below `node` in pre-order, but not for
// `node` itself; the tree's shape is unchanged.
void disposeNode(ArticleNode& node, const std::function<void(const ArticleNode&)>& onRelease) {
    // Pre-order below `node`, kept on an explicit stack of sibling cursors.
    std::vector<ArticleNode*> stack;
    for (ArticleNode* child = node.firstChild(); child;) {
        if (onRelease)
            onRelease(*child);
        releasePayload(*child);
        if (child->hasChildren()) {
            stack.push_back(child);
            child = child->firstChild();
            continue;
        }
        ArticleNode* next = child->nextSibling();
        // The stack holds only nodes below `node`, so climbing up never leaves its subtree.
        while (!next && !stack.empty()) {
            next = stack.back()->nextSibling();
            stack.pop_back();
        }
        child = next;
    }
}

// Every root loses its payload here, and every node below it through disposeNode.
void releaseAllPayloads(ArticleTree& tree) {
    for (ArticleNode* root = tree.firstRoot(); root; root = root->nextSibling()) {
        releasePayload(*root);
        disposeNode(*root);
    }
}

} // namespace zelmara
