/*
 * Shows one zelmara::ArticleTree through an ArticleTreeModel that the view owns, and maps between
 * nodes and model indexes to select, expand and read the current node. The constructor fixes the
 * look: no header, single selection, read-only with row selection, and highlight colours that stay
 * when the focus leaves. Every change of the current index goes through currentChanged, which
 * emits nodeChanged with the node at once; this covers the mouse, the keyboard and selectNode
 * alike. setArticleTree must come before any other method, because model_ starts null and they all
 * use it.
 */
#include "ArticleTreeView.h"

#include "ArticleTreeModel.h"
#include "UiLooks.h"


ArticleTreeView::ArticleTreeView(QWidget* parent) : QTreeView(parent) {
    setHeaderHidden(true);
    setIndentation(19);
    setFont(formFont());
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setReadOnly(true);
    setRowSelect(true);
    // A right click selects the node under the mouse already (QAbstractItemView does so for any button).

    // The selection stays visible when the tree loses the focus.
    QPalette p = palette();
    // The active highlight colours are copied into the inactive group.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
}

void ArticleTreeView::setArticleTree(zelmara::ArticleTree& tree) {
    auto* old = model_;
    // The new model is set before the old one is deleted, so the view never refers to a freed
    // model. On the first call old is null, and deleting it does nothing.
    model_ = new ArticleTreeModel(tree, this);
    setModel(model_);
    delete old;
}

zelmara::ArticleTree& ArticleTreeView::articleTree() const {
    return model_->articleTree();
}

zelmara::ArticleNode* ArticleTreeView::selectedNode() const {
    return ArticleTreeModel::nodeOf(currentIndex());
}

void ArticleTreeView::selectNode(const zelmara::ArticleNode& node) {
    const QModelIndex index = model_->indexOf(&node);
    // Qt reports a current change only when the index differs, so selecting the node that is
    // already current emits no nodeChanged.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void ArticleTreeView::selectNodeAt(int absoluteIndex) {
    selectNode(articleTree().nodeAt(absoluteIndex));
}

void ArticleTreeView::expandOneLevel(const zelmara::ArticleNode& node) {
    expand(model_->indexOf(&node));
}

void ArticleTreeView::setReadOnly(bool readOnly) {
    // When editable, editing starts on a click on an item that is already selected, or on the
    // platform's edit key.
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
}

void ArticleTreeView::setRowSelect(bool rowSelect) {
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setAllColumnsShowFocus(rowSelect);
}

void ArticleTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    // The base class runs first, so the view's own state is up to date before the window reacts to
    // the notice.
    emit nodeChanged(this, ArticleTreeModel::nodeOf(current));
}
