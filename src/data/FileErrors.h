#pragma once

// The two errors of the data file's paths, in the shape the user knows: "Cannot open file "%s". %s"
// and "Cannot create file "%s". %s", with the path as the caller gave it and the system's reason.

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace zelmara::detail {

[[noreturn]] void throwCannotOpen(const std::filesystem::path& path, int error);
[[noreturn]] void throwCannotOpen(const std::filesystem::path& path, const std::string& reason);
[[noreturn]] void throwCannotCreate(const std::filesystem::path& path, int error);
[[noreturn]] void throwCannotCreate(const std::filesystem::path& path, const std::string& reason);

// The reason to give for a path that names something other than a regular file.
std::string notARegularFile(mode_t mode);

} // namespace zelmara::detail
