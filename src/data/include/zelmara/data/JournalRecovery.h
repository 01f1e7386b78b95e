#pragma once

// At start-up: the journal a crashed session left beside the data file, whether it may be applied to
// the file as it is now, applying it to the trees just read, and setting it aside when it is not
// applied.

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/Error.h"
#include "zelmara/data/JournalFormat.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

// A journal's place that cannot be used: the message names the file and says why.
class JournalError : public Error {
public:
    enum class Kind {
        CannotRead,   // no permission, or the disk failed
        TooLarge,     // past journalSizeLimit(): never read
        NotAFile,     // a folder, a pipe, a device
        SymbolicLink, // never followed: it may lead anywhere
    };
    JournalError(Kind kind, std::filesystem::path path, const std::string& message)
        : Error(message), kind_(kind), path_(std::move(path)) {}
    Kind kind() const { return kind_; }
    const std::filesystem::path& path() const { return path_; }

private:
    Kind kind_;
    std::filesystem::path path_;
};

// No journal is read or written past this size; a real one stays far below it.
std::uint64_t journalSizeLimit();

struct FoundJournal {
    enum class State {
        None,         // no journal
        InUse,        // a running copy of the program keeps it
        Unreadable,   // not a journal of this program, or cut short in its header
        OtherVersion, // written against another version of the data file: applied only once checked
        Recoverable,
        Saved, // its changes reached the data file; a kill came before the journal was removed
    };
    State state = State::None;
    std::filesystem::path path;
    JournalHeader header;
    std::vector<JournalEntry> entries; // the whole entries, in order
    std::vector<std::uint64_t> ends;   // the offset just past each entry
    bool damagedEnd = false;           // something follows the last whole entry
    // ...and it is damage with whole entries after it, not the end of a write a crash cut short.
    bool damagedInTheMiddle = false;
    std::int64_t firstChange = 0; // seconds since the epoch: the first whole entry, else the start
    std::int64_t lastChange = 0;  // seconds since the epoch: the last whole entry, else the start

    // Nothing in it that the data file lacks: not one change and nothing damaged (a crash before the
    // first entry was whole), or changes that were saved.
    bool holdsNothing() const;
    // The entries that change the book, as the user counts changes.
    std::size_t changeCount() const;
    // The journal's length up to and with the first `count` entries.
    std::uint64_t lengthAfter(std::size_t count) const;
};

// Reads a journal's bytes, against the data file's version now.
FoundJournal parseJournal(std::string_view bytes, const DataFileStamp& current);

// Looks for the journal of `dataFile`, whose version now is `current`: beside it, else at its fallback
// place. Throws JournalError when the place holds something that cannot or must not be read: a file
// that cannot be opened, one past journalSizeLimit(), a folder, pipe or device, a symbolic link.
FoundJournal findJournal(const std::filesystem::path& dataFile, const DataFileStamp& current);

// The journal at `path` (see findJournal).
FoundJournal readJournalAt(const std::filesystem::path& path, const DataFileStamp& current);

// Both places a journal of `dataFile` may be, each looked at whatever the other holds.
struct JournalSearch {
    std::vector<FoundJournal> found;    // beside the data file first; State::None left out
    std::vector<JournalError> problems; // places that could not be read
};
JournalSearch findJournals(const std::filesystem::path& dataFile, const DataFileStamp& current);

struct ReplayResult {
    std::size_t applied = 0;   // entries applied, from the first
    bool stoppedEarly = false; // an entry did not fit the book: it and all after it were left out
    // Why the entry at `applied` did not fit: its node is not there, bears another caption, or its
    // text has another length than the entry was made on; or the edit history had nothing to undo.
    std::string misfit;
    bool draftSettled = false; // the editor's last draft, never committed, became its article's text
};

// What a replay changes: the book read from the version of the data file the journal names, through
// the very edits the journal's run made, so that whatever those edits do besides (the window's keep
// the article links right) is done again.
class JournalTarget {
public:
    virtual ~JournalTarget() = default;
    virtual ArticleTree& tree(int index) = 0; // 0: the first subject, 1: the second
    virtual void addBranch(ArticleTree& tree, ArticleNode* beside, bool asChild,
                           const std::string& caption) = 0;
    virtual void removeBranch(ArticleTree& tree, ArticleNode& node) = 0;
    virtual void moveBranch(ArticleTree& tree, ArticleNode& node, ArticleNode* target,
                            ArticleTree::Place place) = 0;
    virtual void rename(ArticleTree& tree, ArticleNode& node, const std::string& caption) = 0;
    virtual void commitText(ArticleTree& tree, ArticleNode& node, std::string text) = 0;
    // False, with nothing changed, when there is no change to undo or redo.
    virtual bool undo() = 0;
    virtual bool redo() = 0;
};

// The edits made straight to two trees, with no history: a journal that undoes does not fit them.
class PlainTrees : public JournalTarget {
public:
    PlainTrees(ArticleTree& first, ArticleTree& second) : first_(first), second_(second) {}
    ArticleTree& tree(int index) override { return index == 0 ? first_ : second_; }
    void addBranch(ArticleTree& tree, ArticleNode* beside, bool asChild, const std::string& caption) override;
    void removeBranch(ArticleTree& tree, ArticleNode& node) override { tree.remove(node); }
    void moveBranch(ArticleTree& tree, ArticleNode& node, ArticleNode* target,
                    ArticleTree::Place place) override {
        tree.move(node, target, place);
    }
    void rename(ArticleTree& tree, ArticleNode& node, const std::string& caption) override {
        tree.setCaption(node, caption);
    }
    void commitText(ArticleTree&, ArticleNode& node, std::string text) override {
        node.info()->html = std::move(text);
    }
    bool undo() override { return false; }
    bool redo() override { return false; }

private:
    ArticleTree& first_;
    ArticleTree& second_;
};

// Applies the entries in order, up to the first that does not fit the book as it then stands: an
// entry whose node (by index, and by caption where the journal names it) is not there.
ReplayResult replayJournal(const FoundJournal& journal, JournalTarget& target);

// Whether every change of a journal fits a book: replays it on `scratch`, a copy of that book the
// caller throws away (copyTree), so that a journal written for another version is applied to the real
// book only once all of it is known to land on the nodes it was made on. A version 1 journal, which
// does not name captions, never fits another version.
ReplayResult checkJournalFits(const FoundJournal& journal, JournalTarget& scratch);

// Makes `copy` (empty) hold what `tree` holds: captions, texts and shape.
void copyTree(const ArticleTree& tree, ArticleTree& copy);

// Renames the journal to "<journal>-YYYY-MM-DD_HH-MM-SS" with the local time `when`, adding "-2",
// "-3", ... when that name is taken, and returns the new path. Throws JournalError when the journal
// is a symbolic link or not a regular file (a folder is never renamed), Error when it cannot.
std::filesystem::path keepJournalAside(const std::filesystem::path& journal, std::int64_t when);

// Copies the journal open as `fd` under the name keepJournalAside would give it, the journal staying
// where it is, and returns the copy's path. Throws Error when it cannot; no part of a copy is left.
std::filesystem::path copyJournalAside(int fd, const std::filesystem::path& journal, std::int64_t when);

} // namespace zelmara
