/*
 * Builds and throws Error with the user-facing messages for paths that cannot be opened or
 * created. Each int overload turns an errno value into the system's text and passes it to the
 * matching string overload. notARegularFile gives the reason for a path that names anything other
 * than a regular file.
 */
#include "FileErrors.h"

#include "zelmara/data/Error.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace zelmara::detail {

void throwCannotOpen(const std::filesystem::path& path, int error) {
    throwCannotOpen(path, std::strerror(error));
}

void throwCannotOpen(const std::filesystem::path& path, const std::string& reason) {
    throw Error("Cannot open file \"" + path.string() + "\". " + reason);
}

void throwCannotCreate(const std::filesystem::path& path, int error) {
    throwCannotCreate(path, std::strerror(error));
}

void throwCannotCreate(const std::filesystem::path& path, const std::string& reason) {
    throw Error("Cannot create file \"" + path.string() + "\". " + reason);
}

// The checks run in order. A folder gets the system's own text for EISDIR, and any other kind gets
// fixed wording.
std::string notARegularFile(mode_t mode) {
    if (S_ISDIR(mode))
        return std::strerror(EISDIR);
    if (S_ISFIFO(mode))
        return "Is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "Is a device, not a regular file";
    if (S_ISSOCK(mode))
        return "Is a socket, not a regular file";
    return "Not a regular file";
}

} // namespace zelmara::detail
