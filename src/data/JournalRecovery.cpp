/*
 * Finds, reads and judges the recovery journals of a data file, and keeps old journals aside under
 * new names. readJournalAt checks what stands at a path before and after opening it. It reports a
 * journal locked by a running copy as InUse, and otherwise reads it whole and hands the bytes to
 * parseJournal. parseJournal sets the journal's state by comparing the header's stamp with the
 * data file's current one. findJournal and findJournals look at the journal beside the data file
 * and at the fallback path. keepJournalAside renames a journal, while copyJournalAside copies one
 * from an open descriptor, never over an existing name.
 */
#include "zelmara/data/JournalRecovery.h"

#include "zelmara/data/Error.h"
#include "zelmara/data/RecoveryJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmara {

namespace {

// 256 MiB, the largest journal that is read or kept.
constexpr std::uint64_t kSizeLimit = std::uint64_t{256} << 20;

// Every open failure here carries a Kind, so callers can tell a link, a non-file, a file too large
// or a read error apart.
[[noreturn]] void throwCannotOpen(const std::filesystem::path& path, JournalError::Kind kind,
                                  const std::string& reason) {
    throw JournalError(kind, path, "Cannot open file \"" + path.string() + "\". " + reason);
}

[[noreturn]] void throwCannotOpen(const std::filesystem::path& path, int error) {
    throwCannotOpen(path, JournalError::Kind::CannotRead, std::strerror(error));
}

// What stands at a journal's place, refused when it must not be opened as a journal: never through a
// symbolic link, never a folder, pipe or device, never a file too large to read.
void checkKind(const std::filesystem::path& path, const struct stat& st) {
    using Kind = JournalError::Kind;
    // The link is checked first, since the stat comes from lstat and a link must never be
    // followed.
    if (S_ISLNK(st.st_mode))
        throwCannotOpen(path, Kind::SymbolicLink, "It is a symbolic link, not a journal file");
    if (S_ISDIR(st.st_mode))
        throwCannotOpen(path, Kind::NotAFile, "It is a folder, not a journal file");
    if (!S_ISREG(st.st_mode))
        throwCannotOpen(path, Kind::NotAFile, "It is not a regular file");
    // The size is reported in whole MiB, so a 300 MiB file reads "It is 300 MB".
    if (static_cast<std::uint64_t>(st.st_size) > kSizeLimit)
        throwCannotOpen(path, Kind::TooLarge,
                        "It is " + std::to_string(static_cast<std::uint64_t>(st.st_size) >> 20) +
                            " MB, far more than a journal holds (at most " +
                            std::to_string(kSizeLimit >> 20) + " MB)");
}

// Closes the descriptor whenever the scope ends, including when an exception is thrown.
struct Fd {
    int fd;
    ~Fd() { ::close(fd); }
};

// Reads at most the size limit: a file that grows while it is read is not read on and on.
std::string readAll(int fd, const std::filesystem::path& path, std::uint64_t size) {
    std::string bytes;
    // Reserves no more than the limit, whatever size fstat reported.
    bytes.reserve(static_cast<std::size_t>(std::min(size, kSizeLimit)));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than treated as an error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwCannotOpen(path, errno);
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > kSizeLimit)
            throwCannotOpen(path, JournalError::Kind::TooLarge, "It grows past what a journal holds");
    }
}

// Formats a time in the local zone as year-month-day_hour-minute-second, without colons, for use
// in file names.
std::string localTime(std::int64_t when) {
    const auto t = static_cast<std::time_t>(when);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &tm);
    return text;
}

// Renames without ever replacing a file already there. False when `to` exists.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Tries the kernel's no-replace rename first. EEXIST means the name is taken, and the caller
    // tries another.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // Only EINVAL and ENOSYS fall through to the link-then-unlink path. Any other failure is
    // reported.
    if (errno != EINVAL && errno != ENOSYS)
        throw Error("Cannot rename file \"" + from.string() + "\" to \"" + to.string() + "\". " +
                    std::strerror(errno));
    // A file system without the no-replace rename: a hard link fails on an existing name just as well.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        throw Error("Cannot rename file \"" + from.string() + "\" to \"" + to.string() + "\". " +
                    std::strerror(errno));
    }
    ::unlink(from.c_str());
    return true;
}

} // namespace

std::uint64_t journalSizeLimit() {
    return kSizeLimit;
}

// A saved journal counts as empty. So does one with no entries and no damaged tail.
bool FoundJournal::holdsNothing() const {
    return state == State::Saved || (entries.empty() && !damagedEnd);
}

// Counts only the user's edits. Draft settling and the save markers are bookkeeping, not changes.
std::size_t FoundJournal::changeCount() const {
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const JournalEntry& e) {
        return e.op != JournalOp::SettleDraft && e.op != JournalOp::SaveStarted && e.op != JournalOp::Saved;
    }));
}

// The byte length that keeps the first `count` entries. Zero gives just the header, and two gives
// ends[1].
std::uint64_t FoundJournal::lengthAfter(std::size_t count) const {
    return count == 0 ? headerSize() : ends[count - 1];
}

// A missing journal returns a FoundJournal with only its path set. Every refusal is thrown as a
// JournalError.
FoundJournal readJournalAt(const std::filesystem::path& path, const DataFileStamp& current) {
    FoundJournal found;
    found.path = path;
    // Looked at before it is opened: opening a device or a pipe can itself do harm or hang.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return found;
        throwCannotOpen(path, errno);
    }
    checkKind(path, st);
    // O_NONBLOCK keeps a pipe that was put in place between the lstat and the open from hanging.
    // O_NOFOLLOW refuses a link put there.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return found;
        if (errno == ELOOP)
            throwCannotOpen(path, JournalError::Kind::SymbolicLink,
                            "It is a symbolic link, not a journal file");
        throwCannotOpen(path, errno);
    }
    // Closes the descriptor on every return and throw below.
    Fd closer{fd};
    // What was opened, which may have replaced what was looked at.
    if (::fstat(fd, &st) != 0)
        throwCannotOpen(path, errno);
    // The same checks run again on the opened file, because the path may have been replaced after
    // the lstat.
    checkKind(path, st);
    // A running copy holds the lock for as long as it keeps the journal.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        // A shared lock fails only against the exclusive lock a running copy holds. Other lock
        // failures still go on to read the file.
        found.state = FoundJournal::State::InUse;
        return found;
    }
    FoundJournal parsed = parseJournal(readAll(fd, path, static_cast<std::uint64_t>(st.st_size)), current);
    parsed.path = path;
    // An unreadable journal has no entry times, so the file's modification time stands in for
    // both.
    if (parsed.state == FoundJournal::State::Unreadable)
        parsed.firstChange = parsed.lastChange = st.st_mtim.tv_sec;
    return parsed;
}

FoundJournal findJournal(const std::filesystem::path& dataFile, const DataFileStamp& current) {
    FoundJournal found = readJournalAt(journalPathFor(dataFile), current);
    const std::filesystem::path fallback = fallbackJournalPathFor(dataFile);
    // The fallback path is read only when nothing at all stands at the path beside the data file.
    // An in-use or unreadable journal there is returned instead.
    if (found.state == FoundJournal::State::None && !fallback.empty())
        return readJournalAt(fallback, current);
    return found;
}

JournalSearch findJournals(const std::filesystem::path& dataFile, const DataFileStamp& current) {
    JournalSearch search;
    for (const std::filesystem::path& path : {journalPathFor(dataFile), fallbackJournalPathFor(dataFile)}) {
        if (path.empty())
            continue;
        // A refusal at one path is recorded, and the other path is still searched. Errors other
        // than JournalError propagate.
        try {
            FoundJournal found = readJournalAt(path, current);
            if (found.state != FoundJournal::State::None)
                search.found.push_back(std::move(found));
        } catch (const JournalError& error) {
            search.problems.push_back(error);
        }
    }
    return search;
}

namespace {

// A save of the changes began and the data file is now of the size it wrote, written since: the kill
// came after the save put the file in place and before the journal was removed.
bool savedBeforeTheKill(const std::vector<JournalEntry>& entries, const DataFileStamp& current) {
    // Nothing was saved if the journal holds no entries.
    if (entries.empty())
        return false;
    const JournalEntry& last = entries.back();
    if (last.op == JournalOp::Saved)
        return true;
    // The file system's clock may run a little behind the one the entry's time was taken from.
    constexpr std::int64_t kClockSlack = 2;
    // With slack of two seconds, a SaveStarted entry at time 1000 matches a file modified at 998
    // but not one modified at 997. The size must match as well.
    return last.op == JournalOp::SaveStarted && current.exists && current.size == last.saved.size &&
           current.modifiedSeconds + kClockSlack >= last.time;
}

} // namespace

// A bad header makes the whole journal Unreadable. An empty input is not counted as a damaged end.
FoundJournal parseJournal(std::string_view bytes, const DataFileStamp& current) {
    FoundJournal found;
    std::optional<JournalHeader> header = decodeHeader(bytes);
    if (!header) {
        found.state = FoundJournal::State::Unreadable;
        found.damagedEnd = !bytes.empty();
        return found;
    }
    found.header = *header;
    DecodedEntries decoded = decodeEntries(bytes);
    found.entries = std::move(decoded.entries);
    found.ends = std::move(decoded.ends);
    found.damagedEnd = decoded.damagedEnd;
    found.damagedInTheMiddle = decoded.damagedInTheMiddle;
    found.firstChange = found.entries.empty() ? header->started : found.entries.front().time;
    found.lastChange = found.entries.empty() ? header->started : found.entries.back().time;
    // A journal whose stamp still matches the data file is Recoverable even if a save began,
    // because the file has not changed since the journal started.
    if (header->stamp != current && savedBeforeTheKill(found.entries, current))
        found.state = FoundJournal::State::Saved;
    else
        found.state =
            header->stamp == current ? FoundJournal::State::Recoverable : FoundJournal::State::OtherVersion;
    return found;
}

// Throws when the path cannot be stat'ed. The returned path is the new name.
std::filesystem::path keepJournalAside(const std::filesystem::path& journal, std::int64_t when) {
    struct stat st {};
    if (::lstat(journal.c_str(), &st) != 0)
        throw Error("Cannot rename file \"" + journal.string() + "\". " + std::strerror(errno));
    // For a link or a non-regular file, checkKind always throws. This refuses the rename with the
    // same kinds readJournalAt gives.
    if (S_ISLNK(st.st_mode) || !S_ISREG(st.st_mode))
        checkKind(journal, st);
    const std::string base = journal.string() + "-" + localTime(when);
    // Tries base, then base-2, base-3 and so on, until a name that is not yet taken accepts the
    // rename.
    for (int n = 1;; ++n) {
        std::filesystem::path aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (renameNoReplace(journal, aside))
            return aside;
    }
}

// The copy's name is chosen as in keepJournalAside. O_EXCL skips any name that is already taken.
std::filesystem::path copyJournalAside(int fd, const std::filesystem::path& journal, std::int64_t when) {
    const std::string base = journal.string() + "-" + localTime(when);
    for (int n = 1;; ++n) {
        const std::filesystem::path aside = n == 1 ? base : base + "-" + std::to_string(n);
        const int out = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0 && errno == EEXIST)
            continue;
        if (out < 0)
            throw Error("Cannot create file \"" + aside.string() + "\". " + std::strerror(errno));
        Fd closer{out};
        struct stat st {};
        // The copy takes the source's read and write permission bits, without the execute bits.
        bool ok = ::fstat(fd, &st) == 0 && ::fchmod(out, st.st_mode & 0666) == 0;
        char buffer[65536];
        // pread reads from an explicit offset, so the source descriptor's own position is neither
        // used nor moved.
        for (off_t at = 0; ok;) {
            const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            // Loops until the whole chunk is written, since write may store fewer bytes than
            // asked.
            for (ssize_t done = 0; ok && done < n;) {
                const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
                if (w < 0 && errno == EINTR)
                    continue;
                ok = w > 0;
                done += w > 0 ? w : 0;
            }
            at += n;
        }
        // The copy is flushed to disk before it is reported as made.
        ok = ok && ::fsync(out) == 0;
        // A failed copy is removed rather than left half written.
        if (!ok) {
            const int error = errno;
            ::unlink(aside.c_str());
            throw Error("Cannot create file \"" + aside.string() + "\". " + std::strerror(error));
        }
        return aside;
    }
}

} // namespace zelmara
