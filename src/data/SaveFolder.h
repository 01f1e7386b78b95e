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

// An open folder and its advisory lock: a save holds it shared for as long as its temporary exists,
// and removing leftovers needs it alone, so it happens only while nobody is saving there. A folder
// that cannot be opened for reading cannot be listed either, so no cleanup can meet a save there and
// the lock is not needed.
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
    int fd_ = -1;
};

} // namespace zelmara::detail
