#pragma once

// Where a save writes: the file that the data file's path finally names, the folder holding it, and
// the naming and advisory lock that let the leftovers of killed saves be removed there without
// disturbing a save in progress or touching anybody else's files.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace zelmara::detail {

// The folder part of `path`, "." when it has none.
std::filesystem::path folderOf(const std::filesystem::path& path);

// `path` itself, or for a symbolic link the path it finally leads to, which need not exist. A chain
// of links that never ends sets `error` (ELOOP) and gives an empty path.
std::filesystem::path followLinks(const std::filesystem::path& path, int& error);

// The mkstemp template of a temporary for the file named `fileName`: hidden, tied to that one file,
// and unlike any name a person gives, so that leftovers can be told apart from look-alikes.
std::string temporaryTemplate(std::string_view fileName);
bool isTemporaryOf(std::string_view entry, std::string_view fileName);

// A save's temporary normally takes one of a few fixed names of that form, the first one free, so
// that its leftover can be found by trying those names where the folder cannot be listed.
inline constexpr int kTemporarySlots = 8;
std::string temporaryName(std::string_view fileName, int slot);

// True when `path` still names the file open as `fd`.
bool namesOpenFile(int fd, const std::filesystem::path& path);

// A save holds an advisory lock on its temporary for as long as the temporary exists, so a leftover is
// told from a file being written by whether it can be locked.
// Removes `path` if it is a regular file that no save holds; true when it went.
bool removeIfLeftOver(const std::filesystem::path& path);

// An open folder and its advisory lock: a save holds it shared for as long as its temporary exists,
// and listing the folder for leftovers needs it alone. A folder that cannot be opened for reading
// cannot be listed; there the fixed names are tried one by one.
class SaveFolder {
public:
    explicit SaveFolder(const std::filesystem::path& folder);
    ~SaveFolder();
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    void lockForSaving();
    // Removes the temporaries of `fileName` (regular files only) unless a save holds the folder;
    // returns how many went. Ends this object's hold on the lock.
    std::size_t removeTemporariesOf(std::string_view fileName);
    void sync();

private:
    std::filesystem::path folder_;
    int fd_ = -1;
};

} // namespace zelmara::detail
