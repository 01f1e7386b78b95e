#pragma once

// One subject's tree as the window shows it. Tells the window of every change of the current node,
// at once, while the code that made the change is still running.

#include "zelmara/data/ArticleTree.h"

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
    // Throws zelmara::Error("Invalid index") when the tree has no node at that absolute index.
    void selectNodeAt(int absoluteIndex);
    // Shows the node's children; the expanded state of deeper nodes stays as it is.
    void expandOneLevel(const zelmara::ArticleNode& node);

    // In-place editing of captions (edit mode); read-only at start.
    void setReadOnly(bool readOnly);
    // A QTreeView cannot paint the selection across the indentation the way the platform tree did; the
    // closest is row selection with the focus drawn over all columns.
    void setRowSelect(bool rowSelect);

signals:
    void nodeChanged(ArticleTreeView* tree, zelmara::ArticleNode* node);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    ArticleTreeModel* model_ = nullptr;
};
