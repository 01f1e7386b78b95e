#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace zelmara {

// Bytes that this user may still write on the file system holding `folder`; nothing when unknown.
std::optional<std::uintmax_t> freeSpace(const std::filesystem::path& folder);

// Replaces what freeSpace reports for as long as it lives, so that tests can show a save that
// does not fit without filling a disk.
class FreeSpaceOverride {
public:
    using Probe = std::function<std::optional<std::uintmax_t>(const std::filesystem::path& folder)>;
    explicit FreeSpaceOverride(Probe probe);
    ~FreeSpaceOverride();
    FreeSpaceOverride(const FreeSpaceOverride&) = delete;
    FreeSpaceOverride& operator=(const FreeSpaceOverride&) = delete;

private:
    Probe previous_;
};

} // namespace zelmara
