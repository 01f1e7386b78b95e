// The book's file changed on disk while the window is open: the offer to read it again, or, with
// changes not saved yet, a word that the save will ask.
#include "MainWindow.h"

#include "BookFileWatcher.h"
#include "ShownArticle.h"
#include "article/ArticlePanel.h"
#include "common/BusyCursor.h"
#include "common/FailureReason.h"
#include "common/UserPrompts.h"
#include "editing/EditedBook.h"
#include "reading/ReadingAids.h"
#include "tree/ArticleTreeView.h"
#include "zelmara/data/Error.h"

#include <QTabWidget>

#include <array>
#include <string>
#include <vector>

namespace {

// The captions from the root down to `node`, to find its like in the book read anew.
std::vector<std::string> captionPath(const zelmara::ArticleNode* node) {
    std::vector<std::string> path;
    for (; node; node = node->parent())
        path.insert(path.begin(), node->caption());
    return path;
}

// The node the captions lead to, taking the first of equal captions at each level; none when one is
// missing.
zelmara::ArticleNode* nodeAt(const zelmara::ArticleTree& tree, const std::vector<std::string>& path) {
    zelmara::ArticleNode* found = nullptr;
    for (const std::string& caption : path) {
        zelmara::ArticleNode* child = found ? found->firstChild() : tree.firstRoot();
        while (child && child->caption() != caption)
            child = child->nextSibling();
        if (!child)
            return nullptr;
        found = child;
    }
    return found;
}

} // namespace

void MainWindow::watchBookFile() {
    if (book_->fileUnreadable())
        return;
    auto* watcher = new BookFileWatcher(
        book_->file().forWriting(), [this]() -> const zelmara::BookVersion& { return book_->version(); },
        *this);
    connect(watcher, &BookFileWatcher::changedOnDisk, this, &MainWindow::onBookChangedOnDisk);
}

void MainWindow::onBookChangedOnDisk(zelmara::DiskChange change, const QString& file) {
    if (book_->hasUnsavedChanges() || articlePanel_->isArticleModified()) {
        // Said once: the save's own question decides whose version the file keeps.
        if (!toldChangedUnderEdits_)
            prompts_.notify(
                QStringLiteral("Файл «%1» изменён на диске другой программой, а ваши изменения ещё "
                               "не сохранены. При сохранении программа спросит, записать ли их "
                               "поверх или в другой файл.")
                    .arg(file));
        toldChangedUnderEdits_ = true;
        return;
    }
    if (change == zelmara::DiskChange::Removed) {
        prompts_.notify(QStringLiteral("Файл «%1» удалён или переименован на диске другой программой. В окне "
                                       "остаётся книга, как она была прочитана.")
                            .arg(file));
        return;
    }
    if (prompts_.ask(
            QStringLiteral("Файл «%1» изменён на диске другой программой. Перечитать его?").arg(file)))
        reloadBook();
}

// The tab stays, and each subject's chosen article where the book read anew still has it.
void MainWindow::reloadBook() {
    const std::array<std::vector<std::string>, 2> chosen{captionPath(view(Subject::First)->selectedNode()),
                                                         captionPath(view(Subject::Second)->selectedNode())};
    const bool editing = isEditMode();
    const BusyCursor busy; // reading a large book takes a moment
    try {
        book_->reload([this, editing] {
            if (editing)
                toggleEditMode();
            shown_->forget(true);
            readingAids_->bookAboutToBeReplaced();
        });
    } catch (const zelmara::Error& error) {
        prompts_.showError(errorText(error));
        return;
    } catch (const std::exception& error) {
        prompts_.showError(QStringLiteral("Файл не перечитан: %1.").arg(failureReason(error)));
        return;
    }
    const Subject onDisplay = tabs_->currentIndex() == SecondSubjectTab ? Subject::Second : Subject::First;
    for (Subject subject : {Subject::Second, Subject::First}) {
        zelmara::ArticleTree& tree = book_->tree(subject);
        if (tree.count() > 0)
            view(subject)->expandOneLevel(tree.nodeAt(0));
    }
    // The subject on display last, so its article is the one shown.
    for (Subject subject : {onDisplay == Subject::First ? Subject::Second : Subject::First, onDisplay}) {
        zelmara::ArticleNode* node = nodeAt(book_->tree(subject), chosen[subjectNumber(subject)]);
        if (!node) {
            showFirstArticle(subject);
            continue;
        }
        const bool alreadySelected = view(subject)->selectedNode() == node;
        view(subject)->selectNode(*node);
        if (alreadySelected)
            shown_->show(subject, node);
    }
    readingAids_->startHistory();
    if (editing)
        toggleEditMode();
}
