#pragma once

// One subject's articles: an ordered forest whose nodes carry a caption and a payload.
// Node pointers are stable for the node's whole life, so views can hold them as handles.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelmara {

struct ArticlePayload {
    std::string html; // the article's HTML source, windows-1251
};

class ArticleNode {
public:
    ArticleNode() = default;
    ArticleNode(const ArticleNode&) = delete;
    ArticleNode& operator=(const ArticleNode&) = delete;
    ~ArticleNode(); // iterative, so a deep chain of nodes cannot exhaust the stack

    const std::string& caption() const { return caption_; }
    // The payload; null once released (a released payload must never be read).
    ArticlePayload* info() const { return info_.get(); }

    ArticleNode* parent() const; // null for a root
    ArticleNode* firstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    ArticleNode* nextSibling() const;
    ArticleNode* child(int row) const { return children_[static_cast<std::size_t>(row)].get(); }
    int childCount() const { return static_cast<int>(children_.size()); }
    bool hasChildren() const { return !children_.empty(); }
    int row() const { return row_; }                    // position among its siblings
    int level() const;                                  // number of ancestors
    int subtreeSize() const { return subtreeSize_; }    // this node and everything below it
    bool isInSubtreeOf(const ArticleNode& other) const; // true also for the node itself

private:
    friend class ArticleTree;
    friend void releasePayload(ArticleNode& node);
    std::string caption_;
    std::unique_ptr<ArticlePayload> info_;
    ArticleNode* parent_ = nullptr; // the tree's hidden top node for roots
    std::vector<std::unique_ptr<ArticleNode>> children_;
    int row_ = 0;
    int subtreeSize_ = 1;
};

// Follows structural changes, in the shape Qt's item models need.
// `parent` null means the top level. Rows count among the parent's children.
class TreeObserver {
public:
    virtual ~TreeObserver() = default;
    virtual void aboutToInsert(const ArticleNode* parent, int row) = 0;
    virtual void inserted() = 0;
    virtual void aboutToRemove(const ArticleNode* parent, int row) = 0;
    virtual void removed() = 0;
    // `destinationRow` is counted in the destination before the node leaves its old place.
    virtual void aboutToMove(const ArticleNode* sourceParent, int sourceRow,
                             const ArticleNode* destinationParent, int destinationRow) = 0;
    virtual void moved() = 0;
    virtual void captionChanged(const ArticleNode& node) = 0;
    virtual void aboutToReset() = 0;
    virtual void reset() = 0;
};

class ArticleTree {
public:
    ArticleTree();
    ~ArticleTree();
    ArticleTree(const ArticleTree&) = delete;
    ArticleTree& operator=(const ArticleTree&) = delete;

    ArticleNode& addRoot(std::string caption, std::unique_ptr<ArticlePayload> info);
    ArticleNode& addChild(ArticleNode& parent, std::string caption, std::unique_ptr<ArticlePayload> info);
    // Last child of the node's parent, or the last root when the node is a root.
    ArticleNode& addSibling(ArticleNode& node, std::string caption, std::unique_ptr<ArticlePayload> info);
    ArticleNode& insertBefore(ArticleNode& node, std::string caption, std::unique_ptr<ArticlePayload> info);

    enum class Place { LastChildOf, Before, LastRoot };
    // Moves the node with its subtree. `target` is ignored for LastRoot. Returns false and changes
    // nothing when the target lies inside the node's own subtree or the node is already there.
    bool move(ArticleNode& node, ArticleNode* target, Place place);
    // Removes the node with its whole subtree; payloads still held go with the nodes.
    void remove(ArticleNode& node);
    void setCaption(ArticleNode& node, std::string caption);
    void clear();
    // Takes all nodes of `other` in place of this tree's own, leaving `other` empty; each tree's
    // observer sees one reset. The nodes keep their addresses, so a tree can be read elsewhere (on
    // another thread) and handed over whole.
    void adopt(ArticleTree& other);

    ArticleNode* firstRoot() const;
    int rootCount() const;
    ArticleNode* root(int row) const;
    int count() const; // all nodes at all levels

    // Position in the pre-order walk of the whole tree, from 0.
    int absoluteIndex(const ArticleNode& node) const;
    // The node at an absolute index; throws Error("Invalid index") when there is none.
    ArticleNode& nodeAt(int index) const;

    void setObserver(TreeObserver* observer) { observer_ = observer; }

    // Appends many nodes at once, as the reader does: observers see one reset instead of a notice per
    // node, and subtree sizes are brought up to date once when the batch ends, so building even a
    // very deep chain costs linear time. The tree must not be queried while a batch is open.
    class Batch {
    public:
        explicit Batch(ArticleTree& tree);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ArticleNode& addRoot(std::string caption, std::unique_ptr<ArticlePayload> info);
        ArticleNode& addChild(ArticleNode& parent, std::string caption, std::unique_ptr<ArticlePayload> info);

    private:
        ArticleTree& tree_;
    };

private:
    ArticleNode& attach(ArticleNode& parent, int row, std::string caption,
                        std::unique_ptr<ArticlePayload> info);
    void detachedSizeChange(ArticleNode* from, int delta);
    const ArticleNode* outward(const ArticleNode* node) const { return node == &top_ ? nullptr : node; }
    void recountSizes();
    // Unlinks a node with its subtree from its parent, or links one in, keeping rows and sizes right.
    std::unique_ptr<ArticleNode> take(ArticleNode& node);
    ArticleNode& put(ArticleNode& parent, int row, std::unique_ptr<ArticleNode> node);

    ArticleNode top_; // hidden parent of the roots
    TreeObserver* observer_ = nullptr;
};

// Frees one payload (the node keeps existing without one).
void releasePayload(ArticleNode& node);
// Frees the payloads of every node below `node` in pre-order, not the node's own, and removes no node.
// `onRelease` is told of each node just before its payload goes.
void disposeNode(ArticleNode& node, const std::function<void(const ArticleNode&)>& onRelease = {});
// Frees every payload of the tree in ascending absolute index, as the window does when it is destroyed.
void releaseAllPayloads(ArticleTree& tree);

} // namespace zelmara
