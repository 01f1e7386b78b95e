// Closing the window: the question whether to save, and writing both trees to the data file.
#include "MainWindow.h"

#include "BookRecovery.h"
#include "article/ArticlePanel.h"
#include "common/Cp1251Codec.h"
#include "common/FailureReason.h"
#include "common/UserPrompts.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/Error.h"

#include <QCloseEvent>
#include <QFile>

void MainWindow::closeEvent(QCloseEvent* event) {
    event->setAccepted(mayClose());
}

// The one place where a failed save reaches the user; the window then stays open and the next close
// asks again.
bool MainWindow::mayClose() {
    try {
        saveAfterAsking();
    } catch (const zelmara::Error& error) {
        prompts_.showError(fromCp1251(error.what()));
        return false;
    } catch (const std::exception& error) {
        // Anything else, a failed allocation above all, leaves the window and the changes as they are.
        prompts_.showError(QStringLiteral("Изменения не сохранены: %1.").arg(failureReason(error)));
        return false;
    }
    return true;
}

void MainWindow::saveAfterAsking() {
    if (!book_.unsavedChanges && !articlePanel_->isArticleModified())
        return;
    if (!prompts_.ask(QStringLiteral("Сохранить изменения?"))) {
        recovery_->changesGivenUp();
        return;
    }
    commitEditedArticle();
    if (book_.fileUnreadable) {
        // The trees do not hold that file's articles; writing them would destroy it.
        const QString file = QFile::decodeName(book_.file.forReading().c_str());
        throw zelmara::Error(toCp1251WithCharRefs(
            QStringLiteral("Файл данных \"%1\" не удалось прочитать при запуске программы, поэтому он не "
                           "будет перезаписан: изменения не сохранены.")
                .arg(file)));
    }
    zelmara::saveBookFile(book_.file.forWriting(), book_.first, book_.second);
    book_.unsavedChanges = false;
    recovery_->changesSaved();
}
