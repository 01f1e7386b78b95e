#pragma once

// The recovery journal's files, for the journal's own code.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace zelmara::detail {

std::string cannotCreate(const std::filesystem::path& path, const std::string& reason);
// Brings a new or removed file's name to the disk.
void syncFolderOf(const std::filesystem::path& file);
// Opens the journal file and takes its lock; a lock held elsewhere means another running copy of the
// program keeps this journal, and its file must be left alone. Throws std::runtime_error.
int openLocked(const std::filesystem::path& path, int flags, mode_t mode);
// A new journal file at `path`, locked, never one that is there already: that one is a killed copy's
// journal (kept aside, its new name added to `keptAside`, then the place is taken), a running copy's,
// or no journal at all (left alone: throws std::runtime_error).
int createJournalFile(const std::filesystem::path& path, mode_t mode, std::int64_t now,
                      std::vector<std::filesystem::path>& keptAside);

} // namespace zelmara::detail
