#pragma once

// At start-up: the journal a crashed session left beside the data file, whether it may be applied to
// the file as it is now, applying it to the trees just read, and setting it aside when it is not
// applied.

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/JournalFormat.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

struct FoundJournal {
    enum class State {
        None,         // no journal
        InUse,        // a running copy of the program keeps it
        Unreadable,   // not a journal of this program, or cut short in its header
        OtherVersion, // written against another version of the data file: never applied
        Recoverable,
    };
    State state = State::None;
    std::filesystem::path path;
    JournalHeader header;
    std::vector<JournalEntry> entries; // the whole entries, in order
    std::vector<std::uint64_t> ends;   // the offset just past each entry
    bool damagedEnd = false;           // something follows the last whole entry (a crash in mid-write)
    std::int64_t lastChange = 0;       // seconds since the epoch: the last whole entry, else the start

    // Not one change in it, and nothing damaged: a crash before the first entry was whole.
    bool holdsNothing() const;
    // The journal's length up to and with the first `count` entries.
    std::uint64_t lengthAfter(std::size_t count) const;
};

// Reads a journal's bytes, against the data file's version now.
FoundJournal parseJournal(std::string_view bytes, const DataFileStamp& current);

// Looks for the journal of `dataFile`, whose version now is `current`. Throws Error("Cannot open
// file ...") when a journal is there but cannot be read.
FoundJournal findJournal(const std::filesystem::path& dataFile, const DataFileStamp& current);

struct ReplayResult {
    std::size_t applied = 0;   // entries applied, from the first
    bool stoppedEarly = false; // an entry did not fit the book: it and all after it were left out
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

// Applies the entries in order, up to the first that does not fit the book as it then stands.
ReplayResult replayJournal(const FoundJournal& journal, JournalTarget& target);

// Renames the journal to "<journal>-YYYY-MM-DD_HH-MM-SS" with the local time `when`, adding "-2",
// "-3", ... when that name is taken, and returns the new path. Throws Error when it cannot.
std::filesystem::path keepJournalAside(const std::filesystem::path& journal, std::int64_t when);

} // namespace zelmara
