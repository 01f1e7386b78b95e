#include "SaveFolder.h"

#include <cerrno>
#include <string>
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

std::string temporaryName(std::string_view fileName, int slot) {
    std::string name = temporaryTemplate(fileName);
    name.replace(name.size() - kRandomPart, kRandomPart, "save0" + std::to_string(slot % 10));
    return name;
}

bool namesOpenFile(int fd, const std::filesystem::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

bool removeIfLeftOver(const std::filesystem::path& path) {
    // Looked at before opening, which could act on a device.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Held while it goes, so that no save takes it up meanwhile.
    const bool removed =
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && namesOpenFile(fd, path) && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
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
    : folder_(folder), fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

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
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0)
        return 0; // somebody is saving there; that save cleans up when it is done
    std::size_t removed = 0;
    for (int slot = 0; slot < kTemporarySlots; ++slot)
        removed += removeIfLeftOver(folder_ / temporaryName(fileName, slot)) ? 1 : 0;
    // The names mkstemp gave, where the fixed ones were all taken or an earlier version saved.
    const int listFd = fd_ >= 0 ? ::fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1;
    if (DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr) {
        ::rewinddir(dir);
        while (const dirent* entry = ::readdir(dir))
            if (isTemporaryOf(entry->d_name, fileName) && removeIfLeftOver(folder_ / entry->d_name))
                ++removed;
        ::closedir(dir);
    } else if (listFd >= 0) {
        ::close(listFd);
    }
    if (fd_ >= 0)
        ::flock(fd_, LOCK_UN);
    return removed;
}

void SaveFolder::sync() {
    // The rename is done by now; a folder that cannot be synced does not undo the save.
    if (fd_ >= 0)
        ::fsync(fd_);
}

} // namespace zelmara::detail
