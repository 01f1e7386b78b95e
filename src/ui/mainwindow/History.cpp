// Undo and redo of the book's edits, and the list of the articles linking to one.
#include "MainWindow.h"

#include "BookRecovery.h"
#include "article/ArticlePanel.h"
#include "common/Cp1251Codec.h"
#include "editing/LinkedArticlesDialog.h"
#include "tree/ArticleTreeView.h"

#include <QAction>
#include <QTabWidget>

// Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y, while the focus is in a tree; the editor and a caption being
// renamed keep their own undo. Enabled in edit mode only (setTreesEditing).
void MainWindow::buildHistoryActions() {
    undoAction_ = new QAction(QStringLiteral("Отменить"), this);
    undoAction_->setObjectName(QStringLiteral("undoAction"));
    undoAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    redoAction_ = new QAction(QStringLiteral("Повторить"), this);
    redoAction_->setObjectName(QStringLiteral("redoAction"));
    redoAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {undoAction_, redoAction_}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setEnabled(false);
        for (ArticleTreeView* tree : trees())
            tree->addAction(action);
    }
    // The context menu offers editing in edit mode and the list of links in both.
    for (ArticleTreeView* tree : trees())
        tree->setContextMenuEnabled(true);
    connect(undoAction_, &QAction::triggered, this, &MainWindow::undo);
    connect(redoAction_, &QAction::triggered, this, &MainWindow::redo);
}

// What the editor holds is stored first (the history would do it too), so that whether anything is
// left to undo or redo is known before the journal is told.
void MainWindow::undo() {
    if (!isEditMode())
        return;
    commitEditedArticle();
    const bool undoing = history_->stack().canUndo();
    history_->undo();
    if (undoing)
        recovery_->recordUndo();
}

void MainWindow::redo() {
    if (!isEditMode())
        return;
    commitEditedArticle();
    const bool redoing = history_->stack().canRedo();
    history_->redo();
    if (redoing)
        recovery_->recordRedo();
}

void MainWindow::commitPendingEdit() {
    commitEditedArticle();
}

void MainWindow::aboutToChangeTree() {
    // Nothing is pending (the history stored it first), and the node may go.
    currentNode_ = nullptr;
}

// The change is shown where it happened: on its tree's tab, with the node it concerns selected, and the
// article shown afresh, since its text or its links may have changed under the selection.
void MainWindow::treeChanged(ArticleTreeView& tree, zelmara::ArticleNode* node) {
    const int tab = &tree == firstTree_ ? FirstSubjectTab : SecondSubjectTab;
    if (tabs_->currentIndex() != tab)
        tabs_->setCurrentIndex(tab);
    if (node)
        tree.selectNode(*node);
    showArticle(&tree, tree.selectedNode());
    book_.unsavedChanges = true;
}

void MainWindow::showLinkedArticles(ArticleTreeView* tree, const zelmara::ArticleNode* node) {
    if (!node)
        return;
    // What the editor holds counts as well.
    commitEditedArticle();
    auto* dialog = new LinkedArticlesDialog(fromCp1251(node->caption()),
                                            linkedArticleRows(history_->links(*tree), *node), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &LinkedArticlesDialog::articleChosen, this,
            [tree](const zelmara::ArticleNode* article) { tree->selectNode(*article); });
    dialog->open();
}
