#pragma once

// One subject's tree as the window shows it. Tells the window of every change of the current node,
// at once, while the code that made the change is still running. In edit mode it also passes on
// renamings, drops of its own nodes and requests for its context menu; the window decides what they do.

#include "zelmara/data/ArticleTree.h"

#include <QPersistentModelIndex>
#include <QTreeView>

class ArticleTreeModel;

class ArticleTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit ArticleTreeView(QWidget* parent = nullptr);

    // Shows `tree` through a model of its own; the tree must outlive the view.
    void setArticleTree(zelmara::ArticleTree& tree);
    zelmara::ArticleTree& articleTree() const;
    ArticleTreeModel* articleModel() const { return model_; }

    zelmara::ArticleNode* selectedNode() const;
    // Makes the node the selected one and brings it into view; nodeChanged follows when it differs.
    void selectNode(const zelmara::ArticleNode& node);
    // The same without bringing it into view, so no collapsed ancestor is expanded for it.
    void selectNodeInPlace(const zelmara::ArticleNode& node);
    // Shows the node's children; the expanded state of deeper nodes stays as it is.
    void expandOneLevel(const zelmara::ArticleNode& node);
    bool isNodeExpanded(const zelmara::ArticleNode& node) const;
    void setNodeExpanded(const zelmara::ArticleNode& node, bool expanded);
    // The node whose row is at the height of `point` (viewport coordinates), whatever its x.
    zelmara::ArticleNode* nodeAtRow(QPoint point) const;

    // In-place editing of captions (edit mode); read-only at start.
    void setReadOnly(bool readOnly);
    // A renaming still open takes its caption, as Enter would.
    void confirmOpenRename();
    // Whole-row highlight (view mode): the selection is drawn across the row from edge to edge,
    // indentation included. Without it (edit mode) only the caption is highlighted.
    void setRowSelect(bool rowSelect);
    // Edit mode's context menu: a right click (or the menu key) asks for it through
    // customContextMenuRequested. Without it the tree has none.
    void setContextMenuEnabled(bool enabled);
    // Pressing on a node and moving the mouse drags it; a drop on the tree is passed on as nodeDropped.
    void setNodeDragging(bool enabled);

signals:
    void nodeChanged(ArticleTreeView* tree, zelmara::ArticleNode* node);
    // In-place renaming began; and the user confirmed a caption (not sent when the renaming is cancelled).
    void captionEditing(ArticleTreeView* tree, zelmara::ArticleNode* node);
    void captionEdited(ArticleTreeView* tree, zelmara::ArticleNode* node, const QString& caption);
    // A dragged node was dropped at `point` (viewport coordinates).
    void nodeDropped(ArticleTreeView* tree, QPoint point);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    class CaptionDelegate;
    void afterRowsRemoved();
    void endDragOver();

    ArticleTreeModel* model_ = nullptr;
    bool rowSelect_ = true;
    // While rows are being removed the change notice waits until they are gone (see rowsAboutToBeRemoved).
    bool holdNotice_ = false;
    bool noticeHeld_ = false;
    // The node under the pointer while a node is dragged over the tree.
    QPersistentModelIndex dropTarget_;
};
