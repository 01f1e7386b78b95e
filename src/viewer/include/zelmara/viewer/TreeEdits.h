#pragma once

// Changes to a tree that can be undone and redone, each keeping the tree's article links leading where
// they led: adding a branch, removing one, moving one, renaming a node, committing an article's text.
//
// Nodes are named by absolute index, not by pointer. Edits are undone in the reverse order of their
// making and redone in that order, so every node has, whenever an edit is undone or redone, the index
// it had when the edit was made; a pointer would not survive undoing a removal, which brings the
// branch back as new nodes.

#include "zelmara/data/ArticleTree.h"
#include "zelmara/viewer/LinkIndex.h"

#include <optional>
#include <string>
#include <vector>

namespace zelmara {

class TreeEdit {
public:
    explicit TreeEdit(ArticleTree& tree, LinkIndex& links) : tree_(tree), links_(links) {}
    virtual ~TreeEdit() = default;
    TreeEdit(const TreeEdit&) = delete;
    TreeEdit& operator=(const TreeEdit&) = delete;

    virtual void apply() = 0;  // makes the change, or makes it again after revert()
    virtual void revert() = 0; // brings back the tree and every text as they were before apply()
    // False when apply() found nothing to change, and there is nothing to undo.
    virtual bool changed() const { return true; }
    // The node to show once the edit is made or undone (nothing: whatever the view picks).
    virtual std::optional<int> shownAfterApply() const = 0;
    virtual std::optional<int> shownAfterRevert() const = 0;

protected:
    ArticleTree& tree_;
    LinkIndex& links_;
};

// A new node with an empty text: right after the node at `besideIndex` (after the last root when there
// is none), or as its last child.
class AddBranch : public TreeEdit {
public:
    AddBranch(ArticleTree& tree, LinkIndex& links, std::optional<int> besideIndex, bool asChild,
              std::string caption);
    void apply() override;
    void revert() override;
    std::optional<int> shownAfterApply() const override { return addedIndex_; }
    std::optional<int> shownAfterRevert() const override { return besideIndex_; }
    int addedIndex() const { return addedIndex_; } // valid after apply()

private:
    std::optional<int> besideIndex_;
    bool asChild_;
    std::string caption_;
    int addedIndex_ = -1;
    LinkRewrite rewrite_;
};

// The node at `index` with everything below it. Links from other articles into the branch lead to its
// parent afterwards (see LinkIndex::beforeRemove); undoing brings the branch back with its texts.
class RemoveBranch : public TreeEdit {
public:
    RemoveBranch(ArticleTree& tree, LinkIndex& links, int index);
    void apply() override;
    void revert() override;
    std::optional<int> shownAfterApply() const override { return std::nullopt; }
    std::optional<int> shownAfterRevert() const override { return index_; }
    const LinkRewrite& rewrite() const { return rewrite_; } // what apply() did to other articles

private:
    struct SavedNode {
        int level = 0; // below the branch's top
        std::string caption;
        std::string text;
    };
    int index_;
    int parentIndex_ = -1; // -1: a top-level branch
    int row_ = 0;
    std::vector<SavedNode> saved_; // the branch in pre-order, while it is out of the tree
    LinkRewrite rewrite_;
};

// The node at `index` with its subtree, to a place as ArticleTree::move takes it (`targetIndex` is
// ignored for the last root). A move the tree refuses, or one that leaves the node where it is,
// changes nothing: see changed().
class MoveBranch : public TreeEdit {
public:
    MoveBranch(ArticleTree& tree, LinkIndex& links, int index, std::optional<int> targetIndex,
               ArticleTree::Place place);
    void apply() override;
    void revert() override;
    bool changed() const override { return changed_; } // after apply()
    std::optional<int> shownAfterApply() const override { return movedIndex_; }
    std::optional<int> shownAfterRevert() const override { return index_; }

private:
    int index_;
    std::optional<int> targetIndex_;
    ArticleTree::Place place_;
    bool changed_ = false;
    int movedIndex_ = -1;
    // Where the node goes back to, in the numbering after the move: before its old next sibling, or
    // else as the last child of its old parent, or else as the last root.
    int oldNextIndex_ = -1;
    int oldParentIndex_ = -1;
    LinkRewrite rewrite_;
};

class RenameBranch : public TreeEdit {
public:
    RenameBranch(ArticleTree& tree, LinkIndex& links, int index, std::string caption);
    void apply() override;
    void revert() override;
    std::optional<int> shownAfterApply() const override { return index_; }
    std::optional<int> shownAfterRevert() const override { return index_; }

private:
    int index_;
    std::string caption_;
    std::string oldCaption_;
};

// A new text for the article at `index`, as an edit of the article is committed.
class CommitText : public TreeEdit {
public:
    CommitText(ArticleTree& tree, LinkIndex& links, int index, std::string text);
    void apply() override;
    void revert() override;
    std::optional<int> shownAfterApply() const override { return index_; }
    std::optional<int> shownAfterRevert() const override { return index_; }

private:
    void put(std::string text);
    int index_;
    std::string text_;
    std::string oldText_;
};

} // namespace zelmara
