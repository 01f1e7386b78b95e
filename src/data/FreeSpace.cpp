/*
 * Reports the free bytes of a folder's file system. A FreeSpaceOverride can install a probe to use
 * instead while it lives, and it restores the previous probe when it is destroyed, so nested
 * overrides unwind in order.
 */
#include "zelmara/data/FreeSpace.h"

#include <utility>

#include <sys/statvfs.h>

namespace zelmara {

namespace {

FreeSpaceOverride::Probe& overridingProbe() {
    static FreeSpaceOverride::Probe probe;
    return probe;
}

} // namespace

std::optional<std::uintmax_t> freeSpace(const std::filesystem::path& folder) {
    if (const FreeSpaceOverride::Probe& probe = overridingProbe())
        return probe(folder);
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0)
        return std::nullopt;
    // Counts only the blocks available to unprivileged users, times the fragment size.
    return static_cast<std::uintmax_t>(fs.f_bavail) * fs.f_frsize;
}

FreeSpaceOverride::FreeSpaceOverride(Probe probe)
    : previous_(std::exchange(overridingProbe(), std::move(probe))) {}

FreeSpaceOverride::~FreeSpaceOverride() {
    overridingProbe() = std::move(previous_);
}

} // namespace zelmara
