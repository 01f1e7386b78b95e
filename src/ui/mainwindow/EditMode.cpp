// View mode and edit mode, and the commit of the edited article.
#include "MainWindow.h"

#include "BookRecovery.h"
#include "article/ArticlePanel.h"
#include "common/Cp1251Codec.h"
#include "reading/BookSearch.h"
#include "tree/ArticleTreeView.h"
#include "zelmara/data/Cp1251.h"

#include <QAction>
#include <QTabWidget>

bool MainWindow::isEditMode() const {
    return articlePanel_->isEditMode();
}

// Each setting goes to the first tree, then the second, one setting after the other.
// Dragging and undo come with edit mode (the context menu shows what the mode offers); in view mode
// the trees are read-only with row selection.
void MainWindow::setTreesEditing(bool editing) {
    for (ArticleTreeView* tree : trees())
        tree->setNodeDragging(editing);
    undoAction_->setEnabled(editing);
    redoAction_->setEnabled(editing);
}

void MainWindow::setTreesReadOnly(bool readOnly) {
    for (ArticleTreeView* tree : trees())
        tree->setReadOnly(readOnly);
    for (ArticleTreeView* tree : trees())
        tree->setRowSelect(readOnly);
}

void MainWindow::toggleEditMode() {
    if (isEditMode()) {
        // What was typed reaches the article before the editor is emptied.
        commitEditedArticle();
        articlePanel_->setEditMode(false);
        setTreesEditing(false);
        setTreesReadOnly(true);
        return;
    }

    articlePanel_->setEditMode(true);
    setTreesEditing(true);
    // On the test and About tabs nothing is shown afresh and the focus stays where it is.
    const int tab = tabs_->currentIndex();
    if (tab == FirstSubjectTab)
        showArticle(firstTree_, currentNode_);
    else if (tab == SecondSubjectTab)
        showArticle(secondTree_, currentNode_);
    setTreesReadOnly(false);
    if (tab == FirstSubjectTab || tab == SecondSubjectTab)
        articlePanel_->focusEditor();
}

void MainWindow::commitEditedArticle() {
    if (!articlePanel_->isArticleModified() || !currentNode_)
        return;
    // Characters the code page lacks are kept as character references rather than lost. The editor
    // keeps the untrimmed text. Through the history, for undo and for the links the text holds.
    std::string text = zelmara::trim(toCp1251WithCharRefs(articlePanel_->editedText()));
    recovery_->recordCommit(*currentNode_, text);
    history_->commitText(*currentNode_, std::move(text));
    // The stored text alone, without the heading or the child links, until the page is next composed.
    articlePanel_->showPage(currentNode_->info()->html);
    articlePanel_->clearArticleModified();
    book_.unsavedChanges = true;
    reading_.search->invalidate();
}
