#pragma once

// The book being edited: both subjects' trees, what is known about their data file, the edit history
// with each tree's link index, and the recovery journal. Every change of the book is one call here
// that records it in the journal, makes it through the history and so marks the book unsaved; the
// book is unsaved exactly while the history is away from the state last saved.

#include "EditHistory.h"
#include "EditJournal.h"
#include "Subject.h"

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/BookFile.h"
#include "zelmara/data/JournalRecovery.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class UserPrompts;

class EditedBook : public QObject {
    Q_OBJECT
public:
    explicit EditedBook(UserPrompts& prompts, QObject* parent = nullptr);
    ~EditedBook() override;

    // Reads the book from `file` through `read`, which fills the two empty trees or throws. A file that
    // cannot be read is reported; the book then holds what was read of it and is never saved over it.
    // The journal starts against the version read, unless the book is opened read-only.
    using Reader =
        std::function<zelmara::BookRead(zelmara::ArticleTree& first, zelmara::ArticleTree& second)>;
    void load(const zelmara::BookFile& file, const Reader& read, bool openReadOnly = false);
    const zelmara::BookFile& file() const { return file_; }
    // The data file exists but could not be read; saving over it would destroy the articles.
    bool fileUnreadable() const { return fileUnreadable_; }
    // Opened read-only, or unreadable: nothing is recorded and nothing saved.
    bool readOnly() const { return readOnly_ || fileUnreadable_; }

    zelmara::ArticleTree& tree(Subject subject) { return subject == Subject::First ? first_ : second_; }
    Subject subjectOf(const zelmara::ArticleNode& node) const;
    zelmara::LinkIndex& links(Subject subject) { return history_.links(subject); }
    EditJournal& journal() { return journal_; }

    // The changes. Each is recorded, made and kept for undo, and rewrites the links it moves.
    zelmara::ArticleNode& addBranch(Subject subject, const zelmara::ArticleNode* beside, bool asChild,
                                    std::string caption);
    void removeBranch(Subject subject, const zelmara::ArticleNode& node);
    // Refused, changing nothing, when the target lies in the node's own subtree or the node is there.
    void moveBranch(Subject subject, const zelmara::ArticleNode& node, const zelmara::ArticleNode* target,
                    zelmara::ArticleTree::Place place);
    void rename(Subject subject, const zelmara::ArticleNode& node, std::string caption);
    // An article's new text; the same text again changes nothing.
    void commitText(const zelmara::ArticleNode& node, std::string text);
    // False when there is nothing to undo or redo. The step is shown through aboutToStep and stepped.
    bool undo();
    bool redo();
    // Makes a journal left by a crashed run again, just as that run made it, and goes on recording after
    // it; the book is unsaved then, whatever the edits came to. `wholeCopy` is where the journal was
    // copied whole before what was not applied was cut off (damage with entries after it). Throws what
    // the replay threw, having stopped the journal and kept what was applied.
    struct Replayed {
        zelmara::ReplayResult result;
        std::optional<std::filesystem::path> wholeCopy;
    };
    Replayed replayJournal(const zelmara::FoundJournal& found);
    // A journal written for another version of the data file, once known to fit the book
    // (checkJournalFits): made as changes of this run, each recorded anew and undoable.
    zelmara::ReplayResult applyJournal(const zelmara::FoundJournal& found);

    bool hasUnsavedChanges() const { return !history_.isClean(); }
    // Writes both trees to the data file; the book is saved as it is now and the journal starts over.
    // When something else wrote the file since it was read or saved, the user chooses first
    // (saveUnlessChanged); false when the user cancelled, nothing written. Throws zelmara::Error when
    // the file cannot be written, or was unreadable at start-up.
    bool save();
    // The user gave the changes up: nothing is kept for recovery.
    void giveUpChanges();
    // Reads the data file again in place of the trees, which must hold no unsaved changes; `beforeChange`
    // runs once the file has been read, just before the trees change. Throws zelmara::Error when the
    // file cannot be read, the book left as it was.
    void reload(const std::function<void()>& beforeChange);
    // The data file as read or last saved, to tell whether something else wrote it since.
    const zelmara::BookVersion& version() const { return version_; }

signals:
    void aboutToStep();
    void stepped(Subject subject, zelmara::ArticleNode* shown);
    // An article's text was replaced, by a commit, its undo or redo, or the journal's replay.
    void textChanged(const zelmara::ArticleNode& node);

private:
    UserPrompts& prompts_;
    zelmara::BookFile file_ = zelmara::BookFile::inFolder({});
    bool fileUnreadable_ = false;
    bool readOnly_ = false;
    zelmara::BookVersion version_; // of the data file, as read or last saved
    zelmara::ArticleTree first_;   // "Морленка"
    zelmara::ArticleTree second_;  // "Дорв"
    EditJournal journal_;
    EditHistory history_; // after the trees, which its steps refer to
};
