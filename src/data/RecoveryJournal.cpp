/*
 * Records edits to the book's two trees as entries in a journal file, so that unsaved changes can
 * be replayed later. Most record methods locate the node by tree, absolute index and caption, and
 * hand an entry to append. append encodes the entry and writes it at length_; it opens the file
 * and writes its header on the first entry. Syncing is done inline or by the Sync thread. Errors
 * are caught and noted once in the Sync's failure, which stops all writing until startOver clears
 * it. The draft is tracked by the same rule as the replay's, so text splices share their base.
 * resume reopens a replayed journal, and the save methods mark and undo a save attempt.
 */
#include "zelmara/data/RecoveryJournal.h"

#include "JournalFiles.h"
#include "JournalSync.h"

#include "zelmara/data/DataFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmara {

namespace {

// The default clock when Options gives none: whole seconds since the epoch by the system clock.
std::int64_t systemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// The Sync thread starts here, but no file is made until the first entry is appended.
RecoveryJournal::RecoveryJournal(std::filesystem::path dataFile, const ArticleTree& first,
                                 const ArticleTree& second, DataFileStamp stamp, Options options)
    : dataFile_(std::move(dataFile)), path_(journalPathFor(dataFile_)), first_(first), second_(second),
      stamp_(stamp), options_(std::move(options)), sync_(std::make_unique<Sync>(options_.syncDelay)) {
    if (!options_.clock)
        options_.clock = systemSeconds;
}

RecoveryJournal::RecoveryJournal(std::filesystem::path dataFile, const ArticleTree& first,
                                 const ArticleTree& second, DataFileStamp stamp)
    : RecoveryJournal(std::move(dataFile), first, second, stamp, Options{}) {}

RecoveryJournal::~RecoveryJournal() {
    sync_.reset(); // syncs what is pending before the thread ends
    if (fd_ >= 0)
        ::close(fd_);
}

// Read under the Sync's mutex, since the Sync thread may note a failure of its own.
std::string RecoveryJournal::failure() const {
    std::lock_guard lock(sync_->mutex);
    return sync_->failure;
}

void RecoveryJournal::fail(const std::string& why) {
    sync_->noteFailure(why);
}

std::string RecoveryJournal::relocation() const {
    return relocation_;
}

std::vector<std::filesystem::path> RecoveryJournal::takeKeptAside() {
    return std::exchange(keptAside_, {});
}

// Climbs to the node's root and looks for that root at its row among each tree's roots. A root at
// row 2 of the second tree yields tree 1 and the node's absolute index there. A node of neither
// tree throws, and the record methods turn that into a failure.
RecoveryJournal::Location RecoveryJournal::locate(const ArticleNode& node) const {
    const ArticleNode* root = &node;
    while (const ArticleNode* parent = root->parent())
        root = parent;
    for (int tree = 0; tree < 2; ++tree) {
        const ArticleTree& t = tree == 0 ? first_ : second_;
        if (root->row() < t.rootCount() && t.root(root->row()) == root)
            return {tree, t.absoluteIndex(node), node.caption()};
    }
    throw std::logic_error("the node belongs to neither tree of the book");
}

int RecoveryJournal::indexOf(const ArticleTree& tree) const {
    if (&tree != &first_ && &tree != &second_)
        throw std::logic_error("the tree is neither tree of the book");
    return &tree == &first_ ? 0 : 1;
}

void RecoveryJournal::dropDraft() {
    draftNode_ = nullptr;
    draftText_.clear();
}

// Without `beside` no node is named, and the replay adds a root for an AddBranch whose node is -1.
void RecoveryJournal::recordAddBranch(const ArticleTree& tree, const ArticleNode* beside, bool asChild,
                                      std::string_view caption) {
    try {
        JournalEntry e{.op = JournalOp::AddBranch,
                       .tree = indexOf(tree),
                       .asChild = asChild,
                       .caption = std::string(caption)};
        if (beside) {
            Location at = locate(*beside);
            e.node = at.index;
            e.nodeCaption = std::move(at.caption);
        }
        append(std::move(e));
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

void RecoveryJournal::recordRemoveBranch(const ArticleNode& node) {
    try {
        const Location at = locate(node);
        // Dropping a draft inside the removed branch keeps draftNode_ from outliving its node; the
        // replay does the same.
        if (draftNode_ && draftNode_->isInSubtreeOf(node))
            dropDraft();
        append({.op = JournalOp::RemoveBranch, .tree = at.tree, .node = at.index, .nodeCaption = at.caption});
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

void RecoveryJournal::recordMoveBranch(const ArticleNode& node, const ArticleNode* target,
                                       ArticleTree::Place place) {
    try {
        const Location at = locate(node);
        const Location to = target ? locate(*target) : Location{};
        append({.op = JournalOp::MoveBranch,
                .tree = at.tree,
                .node = at.index,
                .target = to.index,
                .place = place,
                .nodeCaption = at.caption,
                .targetCaption = to.caption});
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

void RecoveryJournal::recordRename(const ArticleNode& node, std::string_view caption) {
    try {
        const Location at = locate(node);
        append({.op = JournalOp::Rename,
                .tree = at.tree,
                .node = at.index,
                .caption = std::string(caption),
                .nodeCaption = at.caption});
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

void RecoveryJournal::recordCommit(const ArticleNode& node, std::string_view text) {
    recordText(JournalOp::Commit, node, text);
}

void RecoveryJournal::recordDraft(const ArticleNode& node, std::string_view editorText) {
    // A draft that equals its base changes nothing: an article only looked at, or typed in and undone.
    const std::string_view base = draftNode_ == &node ? std::string_view(draftText_)
                                  : node.info()       ? std::string_view(node.info()->html)
                                                      : std::string_view();
    if (editorText == base)
        return;
    recordText(JournalOp::Draft, node, editorText);
}

// The base of a text entry is the node's draft when the last draft was the node's, else its article:
// the replay keeps the same rule.
void RecoveryJournal::recordText(JournalOp op, const ArticleNode& node, std::string_view text) {
    try {
        const Location at = locate(node);
        const std::string_view base = draftNode_ == &node ? std::string_view(draftText_)
                                      : node.info()       ? std::string_view(node.info()->html)
                                                          : std::string_view();
        // The splice turns base into text. The replay checks it against the same base, so the
        // draft must be tracked identically on both sides.
        JournalEntry e{.op = op,
                       .tree = at.tree,
                       .node = at.index,
                       .splice = spliceBetween(base, text),
                       .nodeCaption = at.caption};
        // A draft becomes the base of the node's next text entry. A commit ends it, so the next
        // entry splices against the committed article.
        if (op == JournalOp::Draft) {
            draftNode_ = &node;
            draftText_.assign(text);
        } else {
            dropDraft();
        }
        append(std::move(e));
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

// The window stores what the editor holds before it undoes or redoes; a draft cannot outlive that.
void RecoveryJournal::recordUndo() {
    try {
        dropDraft();
        append({.op = JournalOp::Undo});
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

void RecoveryJournal::recordRedo() {
    try {
        dropDraft();
        append({.op = JournalOp::Redo});
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

// Once a failure is noted, nothing more is written. Any entry but SaveStarted ends the save
// window, so saveAbandoned can no longer cut away a mark that changes followed.
void RecoveryJournal::append(JournalEntry entry) {
    if (!failure().empty())
        return;
    if (entry.op != JournalOp::SaveStarted)
        beforeSave_.reset();
    entry.time = options_.clock();
    if (fd_ < 0)
        open();
    const std::string bytes = encodeEntry(entry);
    // Past the limit the journal could not be read back at the next start.
    if (length_ + bytes.size() > journalSizeLimit())
        throw std::runtime_error(detail::cannotCreate(path_, "The journal has reached its limit of " +
                                                                 std::to_string(journalSizeLimit() >> 20) +
                                                                 " MB; save the changes"));
    // A limit or write error throws from here; the calling record method catches it and notes the
    // failure.
    writeAt(bytes);
}

// Writes a SaveStarted mark with the book's size and waits until it is on disk before the save
// itself. beforeSave_ keeps the length from before the first of several marks in a row, since
// SaveStarted entries do not reset it.
void RecoveryJournal::saveStarting() {
    try {
        if (fd_ < 0 && failure().empty())
            open();
        const std::uint64_t before = length_;
        append({.op = JournalOp::SaveStarted, .saved = {true, bookSize(first_, second_), 0, 0}});
        flush();
        if (!beforeSave_)
            beforeSave_ = before; // a save over the changed file after the question starts again
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

// Cuts the journal back to where it stood before the save marks. Nothing is done when no mark is
// pending, no file is open or a failure has been noted.
void RecoveryJournal::saveAbandoned() {
    const std::optional<std::uint64_t> before = std::exchange(beforeSave_, std::nullopt);
    if (!before || fd_ < 0 || !failure().empty())
        return;
    flush();
    // Should this fail, the entry stays, followed by the next change: as before the save was tried.
    if (::ftruncate(fd_, static_cast<off_t>(*before)) == 0 && ::fdatasync(fd_) == 0)
        length_ = *before;
}

// Writes at length_ and loops over partial writes; a write of zero bytes counts as ENOSPC. length_
// moves only once every byte is down, so a failed entry is never counted.
void RecoveryJournal::writeAt(std::string_view bytes) {
    std::uint64_t at = length_;
    for (std::string_view rest = bytes; !rest.empty();) {
        const ssize_t n = ::pwrite(fd_, rest.data(), rest.size(), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            // Cut back to the last whole entry, so the journal stays readable up to there.
            [[maybe_unused]] const int ignored = ::ftruncate(fd_, static_cast<off_t>(length_));
            throw std::runtime_error(detail::cannotCreate(path_, std::strerror(error)));
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
        at += static_cast<std::uint64_t>(n);
    }
    length_ = at;
    // With a zero delay each entry is synced here and a failed sync throws; otherwise the Sync
    // thread is told and syncs within its delay.
    if (options_.syncDelay.count() == 0) {
        if (::fdatasync(fd_) != 0)
            throw std::runtime_error(detail::cannotCreate(path_, std::strerror(errno)));
    } else {
        sync_->written();
    }
}

void RecoveryJournal::open() {
    // Never more open to other users than the book it holds changes of.
    struct stat data {};
    // A data file at 0640 gives a journal asked for at 0640 beside it and at 0600 at the fallback.
    // When the data file cannot be stat'ed, 0666 is asked for before the fallback's mask.
    const mode_t mode = ::stat(dataFile_.c_str(), &data) == 0 ? (data.st_mode & 0666) : 0666;
    const std::filesystem::path usual = journalPathFor(dataFile_);
    try {
        path_ = usual;
        relocation_.clear();
        fd_ = detail::createJournalFile(usual, mode, options_.clock(), keptAside_);
    } catch (const std::exception& besideTheFile) {
        // When the usual place fails, the fallback is tried. An empty fallback path means there is
        // none, and the first error stands.
        const std::filesystem::path fallback = fallbackJournalPathFor(dataFile_);
        if (fallback.empty())
            throw;
        std::error_code ignored;
        std::filesystem::create_directories(fallback.parent_path(), ignored);
        try {
            fd_ = detail::createJournalFile(fallback, mode & 0600, options_.clock(), keptAside_);
        } catch (const std::exception& there) {
            throw std::runtime_error(std::string(besideTheFile.what()) + "; " + there.what());
        }
        path_ = fallback;
        // relocation_ keeps why the journal is not beside the data file.
        relocation_ = besideTheFile.what();
    }
    length_ = 0;
    sync_->attach(fd_, path_);
    // The Sync gets its duplicate before the header is written, so the header is synced like any
    // entry, and the new name's folder along with it.
    writeAt(encodeHeader({.stamp = stamp_, .started = options_.clock()}));
}

// Resumes after a replay that is known only by the length kept and whether a draft was settled.
// One entry counted as applied, with `length` as its end, lets the general resume below cut the
// file there.
std::optional<std::filesystem::path> RecoveryJournal::resume(std::uint64_t length, bool draftSettled) {
    FoundJournal journal;
    // Where findJournal found it: beside the data file, else at the fallback place.
    journal.path = journalPathFor(dataFile_);
    struct stat st {};
    // The usual path is kept unless nothing at all exists there and a fallback path is defined.
    if (const std::filesystem::path fallback = fallbackJournalPathFor(dataFile_);
        ::lstat(journal.path.c_str(), &st) != 0 && errno == ENOENT && !fallback.empty())
        journal.path = fallback;
    ReplayResult replay;
    replay.draftSettled = draftSettled;
    // The length stands for the entries to keep.
    journal.ends.push_back(length);
    journal.entries.resize(1);
    replay.applied = 1;
    return resume(journal, replay);
}

std::optional<std::filesystem::path> RecoveryJournal::resume(const FoundJournal& journal,
                                                             const ReplayResult& replay) {
    std::optional<std::filesystem::path> copy;
    try {
        closeFile();
        path_ = journal.path;
        relocation_.clear();
        resumed_ = journal.path;
        // The journal's length after the applied entries; everything past it is cut off below.
        const std::uint64_t length = journal.lengthAfter(replay.applied);
        fd_ = detail::openLocked(path_, O_RDWR, 0);
        struct stat st {};
        if (::fstat(fd_, &st) != 0)
            throw std::runtime_error(detail::cannotCreate(path_, std::strerror(errno)));
        if (static_cast<std::uint64_t>(st.st_size) > length) {
            // What is cut off is read once more, to tell what a crash in mid-write leaves from entries.
            std::string rest(
                static_cast<std::size_t>(std::min<std::uint64_t>(st.st_size - length, journalSizeLimit())),
                '\0');
            const ssize_t n = ::pread(fd_, rest.data(), rest.size(), static_cast<off_t>(length));
            rest.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            // Behind the journal's own header, so that its entries are read as its version wrote them.
            std::string head(headerSize(), '\0');
            if (::pread(fd_, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()) ||
                !decodeHeader(head))
                head = encodeHeader({});
            const DecodedEntries cut = decodeEntries(head + rest);
            // A tail that decodes to no entries and shows no damage in the middle is dropped
            // without a copy. Otherwise it is copied aside first, and the copy's path is returned.
            if (!cut.entries.empty() || cut.damagedInTheMiddle) {
                // Until the copy is made, the journal itself is the only place of what it cuts off.
                keepWhole_ = true;
                // Should the copy throw, keepWhole_ stays true, and startOver then sets the whole
                // file aside rather than removing it.
                copy = copyJournalAside(fd_, path_, options_.clock());
                keepWhole_ = false;
            }
        }
        if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
            const int error = errno;
            closeFile();
            throw std::runtime_error(detail::cannotCreate(path_, std::strerror(error)));
        }
        length_ = length;
        sync_->attach(fd_, path_);
        // The replay has committed or dropped the draft, so none is held. A settled draft is
        // recorded, so the next replay commits it at this same point.
        dropDraft();
        if (replay.draftSettled)
            append({.op = JournalOp::SettleDraft});
    } catch (const std::exception& error) {
        // Any failure leaves no file open and is noted, which stops further entries until
        // startOver.
        closeFile();
        fail(error.what());
    }
    return copy;
}

void RecoveryJournal::closeFile() {
    sync_->detach();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    length_ = 0;
}

// Ends the current journal and begins afresh for `stamp`. The file in use, or the one resumed, is
// set aside while it holds cut-off entries not yet copied, is removed otherwise, and is emptied
// when it cannot be removed. Clearing the failure lets the next entry open a new file.
void RecoveryJournal::startOver(DataFileStamp stamp) {
    const bool hadFile = fd_ >= 0 || !resumed_.empty();
    const std::filesystem::path file = fd_ >= 0 ? path_ : resumed_;
    if (keepWhole_) {
        // What it holds past the applied entries exists nowhere else: set aside, or else left, never lost.
        closeFile();
        try {
            keepJournalAside(file, options_.clock());
        } catch (const std::exception&) {
        }
    } else if (hadFile && ::unlink(file.c_str()) == 0) {
        // Syncing the folder makes the removal itself reach the disk.
        detail::syncFolderOf(file);
    } else if (fd_ >= 0) {
        // Not removable (a folder that cannot be written): emptied, it holds nothing to offer again.
        if (::ftruncate(fd_, 0) == 0)
            ::fdatasync(fd_);
    }
    closeFile();
    resumed_.clear();
    keepWhole_ = false;
    stamp_ = stamp;
    dropDraft();
    // Cleared under the Sync's mutex, which guards the failure against the Sync thread.
    std::lock_guard lock(sync_->mutex);
    sync_->failure.clear();
}

// Waits until the Sync thread has synced every entry written so far; with a zero delay, writeAt
// has synced them already.
void RecoveryJournal::flush() {
    if (fd_ >= 0 && options_.syncDelay.count() > 0)
        sync_->waitUntilSynced();
}

} // namespace zelmara
