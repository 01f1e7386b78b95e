#include "SaveFolder.h"

#include <cerrno>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmara::detail {

namespace {

constexpr std::string_view kTemporaryMark = ".zelmara-";
constexpr std::size_t kRandomPart = 6; // mkstemp's XXXXXX

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

std::filesystem::path followLinks(const std::filesystem::path& path, int& error) {
    constexpr int kMostLinks = 40; // as the kernel allows when it resolves a path
    std::filesystem::path current = path;
    for (int i = 0; i < kMostLinks; ++i) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::error_code readError;
        const std::filesystem::path next = std::filesystem::read_symlink(current, readError);
        if (readError) {
            error = readError.value();
            return {};
        }
        // A relative link counts from the folder holding it; ".." in it is left to the kernel.
        current = next.is_absolute() ? next : folderOf(current) / next;
    }
    error = ELOOP;
    return {};
}

std::string temporaryTemplate(std::string_view fileName) {
    std::string name = ".";
    name.append(fileName).append(kTemporaryMark).append(kRandomPart, 'X');
    return name;
}

bool isTemporaryOf(std::string_view entry, std::string_view fileName) {
    if (entry.size() != 1 + fileName.size() + kTemporaryMark.size() + kRandomPart || entry[0] != '.')
        return false;
    entry.remove_prefix(1);
    if (!entry.starts_with(fileName))
        return false;
    entry.remove_prefix(fileName.size());
    if (!entry.starts_with(kTemporaryMark))
        return false;
    entry.remove_prefix(kTemporaryMark.size());
    for (const char c : entry)
        if (!isAsciiAlnum(c))
            return false;
    return true;
}

SaveFolder::SaveFolder(const std::filesystem::path& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

SaveFolder::~SaveFolder() {
    if (fd_ >= 0)
        ::close(fd_);
}

void SaveFolder::lockForSaving() {
    // Waits only while a cleanup lists the folder. Where the file system offers no locks, the save
    // goes on without one: saving matters more.
    if (fd_ >= 0)
        while (::flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
        }
}

std::size_t SaveFolder::removeTemporariesOf(std::string_view fileName) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0)
        return 0; // somebody is saving there; that save cleans up when it is done
    std::size_t removed = 0;
    const int listFd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr) {
        ::rewinddir(dir);
        while (const dirent* entry = ::readdir(dir)) {
            if (!isTemporaryOf(entry->d_name, fileName))
                continue;
            struct stat st {};
            if (::fstatat(fd_, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
                ::unlinkat(fd_, entry->d_name, 0) == 0)
                ++removed;
        }
        ::closedir(dir);
    } else if (listFd >= 0) {
        ::close(listFd);
    }
    ::flock(fd_, LOCK_UN);
    return removed;
}

void SaveFolder::sync() {
    // The rename is done by now; a folder that cannot be synced does not undo the save.
    if (fd_ >= 0)
        ::fsync(fd_);
}

} // namespace zelmara::detail
