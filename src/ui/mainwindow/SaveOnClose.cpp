// Closing the window: the question whether to save, and writing the book to the data file.
#include "MainWindow.h"

#include "ShownArticle.h"
#include "TreeEditor.h"
#include "article/ArticlePanel.h"
#include "common/FailureReason.h"
#include "common/UserPrompts.h"
#include "editing/EditedBook.h"
#include "zelmara/data/Error.h"

#include <QCloseEvent>

void MainWindow::closeEvent(QCloseEvent* event) {
    // A caption still being renamed counts as confirmed, as leaving edit mode takes it too.
    treeEditor_->confirmOpenRename();
    if (articlePanel_->isEditMode())
        articlePanel_->noteProblemsLeft();
    event->setAccepted(mayClose());
    // A second copy started from now on opens the book without asking.
    if (event->isAccepted())
        lock_.release();
}

// The one place where a failed save reaches the user; the window then stays open and the next close
// asks again.
bool MainWindow::mayClose() {
    try {
        return saveAfterAsking();
    } catch (const zelmara::Error& error) {
        prompts_.showError(errorText(error));
        return false;
    } catch (const std::exception& error) {
        // Anything else, a failed allocation above all, leaves the window and the changes as they are.
        prompts_.showError(QStringLiteral("Изменения не сохранены: %1.").arg(failureReason(error)));
        return false;
    }
}

bool MainWindow::saveAfterAsking() {
    // Nothing could change; the journal is another copy's or none at all.
    if (book_->readOnly())
        return true;
    // Changes undone back to the saved book leave nothing to ask about, and nothing to recover.
    if (!book_->hasUnsavedChanges() && !articlePanel_->isArticleModified()) {
        book_->giveUpChanges();
        return true;
    }
    if (!prompts_.ask(QStringLiteral("Сохранить изменения?"))) {
        book_->giveUpChanges();
        return true;
    }
    shown_->commitEdit();
    return book_->save();
}
