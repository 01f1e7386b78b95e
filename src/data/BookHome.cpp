#include "zelmara/data/BookHome.h"

#include "SaveFolder.h"
#include "zelmara/data/DataFileLocation.h"
#include "zelmara/data/Error.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace zelmara {

namespace {

std::filesystem::path absoluteOrEmpty(const char* value) {
    if (value == nullptr)
        return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw Error(what + " \"" + path.string() + "\". " + std::strerror(error));
}

// Copies `from` into `folder` as the book through a temporary file renamed into place, so that an
// interrupted first start leaves no half book that the next start would take for the user's own. The
// temporary is named as a save's, so the next start removes it if it is left behind.
std::filesystem::path copyBook(const std::filesystem::path& from, const std::filesystem::path& folder) {
    const std::filesystem::path target = folder / "Morlenka.dat";
    std::string temp = (folder / detail::temporaryTemplate(target.filename().string())).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        fail("Cannot create file", target, errno);
    ::close(fd);
    std::error_code error;
    std::filesystem::copy_file(from, temp, std::filesystem::copy_options::overwrite_existing, error);
    if (!error)
        std::filesystem::permissions(temp,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
    if (!error)
        std::filesystem::rename(temp, target, error);
    if (error) {
        std::filesystem::remove(temp);
        fail("Cannot create file", target, error.value());
    }
    return target;
}

} // namespace

std::filesystem::path userBookFolder(const char* xdgDataHome, const char* home) {
    if (const std::filesystem::path data = absoluteOrEmpty(xdgDataHome); !data.empty())
        return data / "zelmara";
    if (const std::filesystem::path homeFolder = absoluteOrEmpty(home); !homeFolder.empty())
        return homeFolder / ".local" / "share" / "zelmara";
    return {};
}

std::filesystem::path installedSampleBook(const std::filesystem::path& programFolder) {
    return programFolder.parent_path() / "share" / "zelmara" / "sample" / "Morlenka.dat";
}

bool canWriteFolder(const std::filesystem::path& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

BookHome prepareBookHome(const std::filesystem::path& programFolder, bool programFolderWritable,
                         const std::filesystem::path& userFolder) {
    const std::filesystem::path beside = findDataFile(programFolder);
    if (!beside.empty() && programFolderWritable)
        return {programFolder, {}};
    if (userFolder.empty())
        throw Error("No folder for the book: neither XDG_DATA_HOME nor HOME names one");
    if (!findDataFile(userFolder).empty())
        return {userFolder, {}};

    std::error_code error;
    std::filesystem::create_directories(userFolder, error);
    if (error)
        fail("Cannot create folder", userFolder, error.value());
    const std::filesystem::path sample = beside.empty() ? installedSampleBook(programFolder) : beside;
    if (!std::filesystem::is_regular_file(sample, error))
        return {userFolder, {}}; // no book to start from: the trees start empty, the save creates it
    copyBook(sample, userFolder);
    return {userFolder, sample};
}

} // namespace zelmara
