#pragma once

// Keeps the changes not yet saved on disk beside the data file, so that a crash, a kill or a power cut
// loses at most the last moments of work. Each change is appended as one entry the moment it is made;
// no snapshot of the book is ever written, so a change costs the same on a large book as on a small
// one. The UI thread pays for one write(); a background thread brings the entries to the disk within
// the sync delay.
//
// The journal file is created with the first change and removed when the changes are saved or given
// up. While it is open it is locked, so a second copy of the program never takes it for the remains
// of a crash. It is never opened through a symbolic link, and a file found in its place is never
// truncated: a killed copy's journal there is kept aside (takeKeptAside), and when the place beside the
// data file cannot be used at all (a folder, a link or a running copy's journal there, a folder that
// cannot be written) the journal goes to its fallback place (relocation) rather than nowhere.

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/JournalFormat.h"
#include "zelmara/data/JournalRecovery.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

// "Morlenka.dat.journal" beside "Morlenka.dat".
std::filesystem::path journalPathFor(const std::filesystem::path& dataFile);

// Where the journal of `dataFile` goes when the place beside it cannot be used: the user's state
// folder ($XDG_STATE_HOME, else ~/.local/state), "zelmara/<file name>-<hash of its full path>.journal".
// Empty when there is no such folder to name.
std::filesystem::path fallbackJournalPathFor(const std::filesystem::path& dataFile);

class RecoveryJournal {
public:
    struct Options {
        // How long an entry may wait for the disk after it was written; zero syncs each entry before
        // recording returns.
        std::chrono::milliseconds syncDelay{500};
        std::function<std::int64_t()> clock{}; // seconds since the epoch; the system clock when empty
    };

    // `stamp` is the version of `dataFile` that the trees were read from.
    RecoveryJournal(std::filesystem::path dataFile, const ArticleTree& first, const ArticleTree& second,
                    DataFileStamp stamp, Options options);
    RecoveryJournal(std::filesystem::path dataFile, const ArticleTree& first, const ArticleTree& second,
                    DataFileStamp stamp);
    ~RecoveryJournal(); // keeps the file: a journal is removed only by startOver
    RecoveryJournal(const RecoveryJournal&) = delete;
    RecoveryJournal& operator=(const RecoveryJournal&) = delete;

    // Where the journal is written: beside the data file unless relocation() says why not.
    const std::filesystem::path& path() const { return path_; }
    // Empty while the journal is beside the data file; else why it is at its fallback place, naming
    // the file beside the data file.
    std::string relocation() const;
    // Journals of killed copies that were found in this one's place and renamed aside since last
    // asked: the user is to be told their names.
    std::vector<std::filesystem::path> takeKeptAside();

    // Recording never throws: a journal that cannot be written stops recording and says why in
    // failure(), while the change itself goes on in memory. Each change is recorded just before it is
    // made, with the nodes as they stand then.
    // A new node in `tree` right after `beside` (after the last root when null), or as its last child.
    void recordAddBranch(const ArticleTree& tree, const ArticleNode* beside, bool asChild,
                         std::string_view caption);
    void recordRemoveBranch(const ArticleNode& node);
    void recordMoveBranch(const ArticleNode& node, const ArticleNode* target, ArticleTree::Place place);
    void recordRename(const ArticleNode& node, std::string_view caption);
    // Before the article takes the committed text.
    void recordCommit(const ArticleNode& node, std::string_view text);
    // The editor's text for `node`, not committed yet; nothing is recorded while it equals the text
    // the journal last knew for the node.
    void recordDraft(const ArticleNode& node, std::string_view editorText);
    // The last change still made was undone, or the last one undone made again; recorded once done.
    void recordUndo();
    void recordRedo();

    // Goes on with a journal found at start-up and replayed on the trees: what lies past `length` is
    // cut off, and a draft that the replay made its article's text is settled in the journal too.
    // When what is cut off is more than an entry a crash left half written (damage with whole entries
    // after it, or entries the replay did not apply), the journal is first copied aside whole, and the
    // copy's path returned; if it cannot be, nothing is cut, recording stops (failure()), and startOver
    // later sets the whole journal aside under its dated name instead of removing it.
    std::optional<std::filesystem::path> resume(std::uint64_t length, bool draftSettled);
    // The same for a journal found anywhere (findJournal), after `replay`.
    std::optional<std::filesystem::path> resume(const FoundJournal& journal, const ReplayResult& replay);
    // Just before the data file is written with the changes so far: recorded and on the disk, so that a
    // kill after the save put the file in place and before startOver never offers the saved changes
    // again.
    void saveStarting();
    // The save announced did not put a file in place (it was refused, failed, or given up at the
    // question about a file another program changed): its entry is cut off again, so that a kill from
    // now on never takes the changes for saved because the file happens to have the size that save
    // would have written.
    void saveAbandoned();
    // Removes the journal, its changes saved or given up (one that cannot be removed is emptied; one
    // holding entries never applied, which could not be copied aside, is renamed aside instead). The
    // next change starts a new journal against `stamp`, the version of the data file on disk now.
    void startOver(DataFileStamp stamp);
    // Returns once every entry recorded so far is on the disk.
    void flush();

    // Empty while recording works; otherwise why it stopped.
    std::string failure() const;

private:
    struct Sync;
    struct Location {
        int tree = 0;
        int index = -1;
        std::string caption;
    };
    Location locate(const ArticleNode& node) const;
    int indexOf(const ArticleTree& tree) const;
    void dropDraft();
    void append(JournalEntry entry);
    void open();
    void writeAt(std::string_view bytes);
    void fail(const std::string& why);
    void closeFile();
    void recordText(JournalOp op, const ArticleNode& node, std::string_view text);

    std::filesystem::path dataFile_;
    std::filesystem::path path_;
    std::string relocation_;
    std::vector<std::filesystem::path> keptAside_;
    // A journal found at start-up and taken on: removed with the changes even when it could not be
    // opened again for writing.
    std::filesystem::path resumed_;
    // The journal taken on holds entries not applied that could not be copied aside: never removed.
    bool keepWhole_ = false;
    const ArticleTree& first_;
    const ArticleTree& second_;
    DataFileStamp stamp_;
    Options options_;
    int fd_ = -1;
    std::uint64_t length_ = 0;
    // The journal's length before the save announced since the last change, while one is.
    std::optional<std::uint64_t> beforeSave_;
    // The editor's draft as last recorded: the base of the next text entry for the same node.
    const ArticleNode* draftNode_ = nullptr;
    std::string draftText_;
    std::unique_ptr<Sync> sync_;
};

} // namespace zelmara
