// Where the recovery journal lives, and opening its file: locked, never through a symbolic link, never
// over a file that is there already.
#include "JournalFiles.h"

#include "zelmara/data/JournalRecovery.h"
#include "zelmara/data/RecoveryJournal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmara {

namespace detail {

std::string cannotCreate(const std::filesystem::path& path, const std::string& reason) {
    return "Cannot create file \"" + path.string() + "\". " + reason;
}

void syncFolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Opens the journal file and takes its lock; a lock held elsewhere means another running copy of the
// program keeps this journal, and its file must be left alone.
int openLocked(const std::filesystem::path& path, int flags, mode_t mode) {
    // Without blocking: a pipe in the journal's place must not hang the window. Never through a link,
    // which may lead to any file at all.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        throw std::runtime_error(
            cannotCreate(path, errno == ELOOP ? "It is a symbolic link" : std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw std::runtime_error(cannotCreate(path, "Not a regular file"));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        throw std::runtime_error(cannotCreate(path, error == EWOULDBLOCK
                                                        ? "Another running copy of the program keeps it"
                                                        : std::strerror(error)));
    }
    return fd;
}

// A new journal file at `path`, never one that is there already: that one is a killed copy's journal
// (kept aside, then the place is taken), a running copy's, or no journal at all (left alone: throws).
int createJournalFile(const std::filesystem::path& path, mode_t mode, std::int64_t now,
                      std::vector<std::filesystem::path>& keptAside) {
    for (int attempt = 0;; ++attempt) {
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
        if (fd >= 0) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                return fd;
            // Another copy opened the file just made, before the lock: it is theirs now.
            ::close(fd);
            throw std::runtime_error(cannotCreate(path, "Another running copy of the program keeps it"));
        }
        if (errno != EEXIST || attempt > 0)
            throw std::runtime_error(cannotCreate(path, std::strerror(errno)));
        // Whatever is there: anything but a file is left alone unopened, and so is a file larger than
        // any journal; a running copy's journal is locked.
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<std::uint64_t>(st.st_size) > journalSizeLimit())
            throw std::runtime_error(cannotCreate(path, "Something that is not a journal file is there"));
        ::close(openLocked(path, O_RDONLY, 0));
        keptAside.push_back(keepJournalAside(path, now));
    }
}

} // namespace detail

std::filesystem::path journalPathFor(const std::filesystem::path& dataFile) {
    std::filesystem::path path = dataFile;
    path += ".journal";
    return path;
}

std::filesystem::path fallbackJournalPathFor(const std::filesystem::path& dataFile) {
    std::filesystem::path state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/')
        state = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        state = std::filesystem::path(home) / ".local" / "state";
    else
        return {};
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(dataFile, error);
    if (error)
        full = dataFile;
    // FNV-1a of the full path: one journal per book, whatever its folder.
    std::uint64_t hash = 14695981039346656037u;
    for (const unsigned char c : full.lexically_normal().string())
        hash = (hash ^ c) * 1099511628211u;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return state / "zelmara" / (dataFile.filename().string() + "-" + hex + ".journal");
}

} // namespace zelmara
