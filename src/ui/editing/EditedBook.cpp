#include "EditedBook.h"

#include "ChangedFileSave.h"
#include "JournalReplay.h"
#include "common/FailureReason.h"
#include "common/UserPrompts.h"
#include "zelmara/data/DataFileReader.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/Error.h"
#include "zelmara/data/JournalRecovery.h"
#include "zelmara/data/StaleTemporaries.h"

#include <QFile>

#include <system_error>

EditedBook::EditedBook(UserPrompts& prompts, QObject* parent)
    : QObject(parent), prompts_(prompts), journal_(prompts), history_(first_, second_) {
    connect(&history_, &EditHistory::aboutToStep, this, &EditedBook::aboutToStep);
    connect(&history_, &EditHistory::stepped, this, &EditedBook::stepped);
    connect(&history_, &EditHistory::textChanged, this, &EditedBook::textChanged);
}

EditedBook::~EditedBook() {
    // The articles' payloads are released together with the book.
    zelmara::releaseAllPayloads(first_);
    zelmara::releaseAllPayloads(second_);
}

void EditedBook::load(const zelmara::BookFile& file, const Reader& read, bool openReadOnly) {
    file_ = file;
    readOnly_ = openReadOnly;
    try {
        // Temporaries that killed saves left beside the data file; none is touched while another
        // instance of the program is saving there.
        zelmara::removeStaleTemporaries(file.forWriting());
        const zelmara::BookRead found = read(first_, second_);
        version_ = found.version;
        // Every level indents every line below it in the file, so a save of such a book grows with the
        // square of its depth; said before the user edits it.
        if (found.deepestLevel >= zelmara::kDeeplyNested)
            prompts_.notify(QStringLiteral("Уровней вложения статей в этой книге: %1. Каждый "
                                           "уровень добавляет отступ к строкам файла, поэтому её "
                                           "сохранение может занять очень много места на диске и времени.")
                                .arg(found.deepestLevel + 1));
    } catch (const zelmara::Error& e) {
        // The book still opens, with whatever the trees hold, and will not write over that file. A named
        // file that does not exist yet has nothing to lose: the save creates it.
        std::error_code unknown;
        fileUnreadable_ = std::filesystem::exists(file.forReading(), unknown) || unknown;
        prompts_.showError(errorText(e));
    } catch (const std::exception& e) {
        // Anything else, a failed allocation above all, is reported too; the book opens empty.
        fileUnreadable_ = true;
        first_.clear();
        second_.clear();
        prompts_.showError(QStringLiteral("Файл данных не удалось прочитать: %1.").arg(failureReason(e)));
    }
    // Changes to a book that could not be read are never saved, so there is nothing to keep either; a
    // journal left beside that file stays for when it can be read again. A read-only copy leaves the
    // journal to the copy that edits.
    journal_.stop();
    if (!readOnly())
        journal_.start(file.forWriting(), first_, second_);
}

Subject EditedBook::subjectOf(const zelmara::ArticleNode& node) const {
    const zelmara::ArticleNode* root = &node;
    while (root->parent())
        root = root->parent();
    return root->row() < first_.rootCount() && first_.root(root->row()) == root ? Subject::First
                                                                                : Subject::Second;
}

zelmara::ArticleNode& EditedBook::addBranch(Subject subject, const zelmara::ArticleNode* beside, bool asChild,
                                            std::string caption) {
    journal_.recordAddBranch(tree(subject), beside, asChild, caption);
    return history_.addBranch(subject, beside, asChild, std::move(caption));
}

void EditedBook::removeBranch(Subject subject, const zelmara::ArticleNode& node) {
    journal_.recordRemoveBranch(node);
    history_.removeBranch(subject, node);
}

void EditedBook::moveBranch(Subject subject, const zelmara::ArticleNode& node,
                            const zelmara::ArticleNode* target, zelmara::ArticleTree::Place place) {
    // A refused move is recorded too: the replay refuses it alike.
    journal_.recordMoveBranch(node, target, place);
    history_.moveBranch(subject, node, target, place);
}

void EditedBook::rename(Subject subject, const zelmara::ArticleNode& node, std::string caption) {
    journal_.recordRename(node, caption);
    history_.rename(subject, node, std::move(caption));
}

void EditedBook::commitText(const zelmara::ArticleNode& node, std::string text) {
    journal_.recordCommit(node, text);
    history_.commitText(subjectOf(node), node, std::move(text));
}

// Only a step that happened is recorded, so that the replay undoes exactly as often.
bool EditedBook::undo() {
    if (!history_.undo())
        return false;
    journal_.recordUndo();
    return true;
}

bool EditedBook::redo() {
    if (!history_.redo())
        return false;
    journal_.recordRedo();
    return true;
}

EditedBook::Replayed EditedBook::replayJournal(const zelmara::FoundJournal& found) {
    JournalReplay<EditHistory> replay(history_, first_, second_);
    Replayed done;
    try {
        done.result = zelmara::replayJournal(found, replay);
    } catch (...) {
        // What was applied stays, unsaved; the journal stays as it is for another try.
        history_.forgetClean();
        journal_.stop();
        throw;
    }
    history_.forgetClean();
    // Later changes go on in the same journal, after what was applied.
    done.wholeCopy = journal_.resume(found, done.result);
    return done;
}

zelmara::ReplayResult EditedBook::applyJournal(const zelmara::FoundJournal& found) {
    JournalReplay<EditedBook> replay(*this, first_, second_);
    return zelmara::replayJournal(found, replay);
}

bool EditedBook::save() {
    if (readOnly_)
        throw zelmara::Error("Книга открыта только для чтения: изменения не сохранены.");
    if (fileUnreadable_) {
        // The trees do not hold that file's articles; writing them would destroy it.
        const QString file = QFile::decodeName(file_.forReading().c_str());
        throw zelmara::Error(
            QStringLiteral("Файл данных \"%1\" не удалось прочитать при запуске программы, поэтому он не "
                           "будет перезаписан: изменения не сохранены.")
                .arg(file)
                .toStdString());
    }
    // Recorded first, so that a kill after the new file took the name and before the journal went
    // never offers these changes again.
    bool saved = false;
    try {
        saved = saveUnlessChanged(prompts_, file_.forWriting(), first_, second_, version_,
                                  [this] { journal_.saveStarting(); });
    } catch (...) {
        journal_.saveAbandoned();
        throw;
    }
    if (!saved) {
        journal_.saveAbandoned();
        return false;
    }
    history_.setClean();
    journal_.startOver();
    return true;
}

void EditedBook::giveUpChanges() {
    journal_.startOver();
}

void EditedBook::reload(const std::function<void()>& beforeChange) {
    zelmara::ArticleTree first;
    zelmara::ArticleTree second;
    const zelmara::BookRead found = file_.read(first, second);
    beforeChange();
    history_.clear();
    // Root by root, so that whoever follows removals forgets the old nodes before the new ones come.
    for (zelmara::ArticleTree* tree : {&first_, &second_})
        while (tree->rootCount() > 0)
            tree->remove(*tree->root(tree->rootCount() - 1));
    first_.adopt(first);
    second_.adopt(second);
    version_ = found.version;
    journal_.startOver();
}
