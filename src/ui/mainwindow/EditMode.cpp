// View mode and edit mode: the switch between them.
#include "MainWindow.h"

#include "ShownArticle.h"
#include "TreeEditor.h"
#include "article/ArticlePanel.h"
#include "editing/EditedBook.h"
#include "reading/ReadingAids.h"

#include <QTabWidget>

bool MainWindow::isEditMode() const {
    return articlePanel_->isEditMode();
}

// Dragging, undo and the editing menu come with edit mode; in view mode the trees are read-only with
// row selection.
void MainWindow::toggleEditMode() {
    if (book_->readOnly())
        return;
    if (isEditMode()) {
        // What was typed reaches the article before the editor is emptied.
        shown_->commitEdit();
        articlePanel_->setEditMode(false);
        treeEditor_->setEditMode(false);
        readingAids_->setEditMode(false);
        treeEditor_->setTreesReadOnly(true);
        return;
    }

    articlePanel_->setEditMode(true);
    treeEditor_->setEditMode(true);
    readingAids_->setEditMode(true);
    // On the test and About tabs nothing is shown afresh and the focus stays where it is.
    const int tab = tabs_->currentIndex();
    const bool onSubject = tab == FirstSubjectTab || tab == SecondSubjectTab;
    if (onSubject)
        shown_->show(subjectAt(tab), shown_->node());
    treeEditor_->setTreesReadOnly(false);
    if (onSubject)
        articlePanel_->focusEditor();
}
