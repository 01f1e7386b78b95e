#pragma once

// One history of the book's edits for both trees, for undo and redo in edit mode: added, removed and
// moved branches, renamings and article commits, each with the link rewrites it brought. It also holds
// each tree's link index, which every change here keeps current.

#include "zelmara/viewer/LinkIndex.h"
#include "zelmara/viewer/TreeEdits.h"

#include <QObject>
#include <QUndoStack>

#include <memory>
#include <string>

class ArticleTreeView;

// What the window does around an edit that is undone or redone.
class EditHistoryHost {
public:
    virtual ~EditHistoryHost() = default;
    // Stores what the editor holds, so that the history starts from the stored texts.
    virtual void commitPendingEdit() = 0;
    // The tree is about to change: the article on display may go with it.
    virtual void aboutToChangeTree() = 0;
    // An edit was undone or redone in `tree`: show `node`, or the tree's selection when it is null.
    virtual void treeChanged(ArticleTreeView& tree, zelmara::ArticleNode* node) = 0;
};

class EditHistory : public QObject {
    Q_OBJECT
public:
    EditHistory(ArticleTreeView& first, ArticleTreeView& second, EditHistoryHost& host,
                QObject* parent = nullptr);
    ~EditHistory() override;

    zelmara::LinkIndex& links(const ArticleTreeView& tree);
    // The tree that holds `node`.
    ArticleTreeView& viewOf(const zelmara::ArticleNode& node) const;

    // The edits, made at once and kept for undo. Each rewrites the links that need it. The caller shows
    // the result; undo and redo show it through the host.
    zelmara::ArticleNode& addBranch(ArticleTreeView& tree, const zelmara::ArticleNode* beside, bool asChild,
                                    std::string caption);
    void removeBranch(ArticleTreeView& tree, const zelmara::ArticleNode& node);
    // False when the tree refuses the move or the node is there already; nothing is kept then.
    bool moveBranch(ArticleTreeView& tree, const zelmara::ArticleNode& node,
                    const zelmara::ArticleNode* target, zelmara::ArticleTree::Place place);
    void rename(ArticleTreeView& tree, const zelmara::ArticleNode& node, std::string caption);
    // Stores an article's new text; an unchanged text is not kept as a step of its own.
    void commitText(const zelmara::ArticleNode& node, std::string text);

    // Undo and redo first store what the editor holds, as a step of its own.
    void undo();
    void redo();
    QUndoStack& stack() { return stack_; }

private:
    class Command;
    // Makes the edit and keeps it, unless it changed nothing; says whether it changed anything.
    bool make(ArticleTreeView& tree, std::unique_ptr<zelmara::TreeEdit> edit, const QString& what);

    ArticleTreeView& first_;
    ArticleTreeView& second_;
    EditHistoryHost& host_;
    zelmara::LinkIndex firstLinks_;
    zelmara::LinkIndex secondLinks_;
    QUndoStack stack_;
};
