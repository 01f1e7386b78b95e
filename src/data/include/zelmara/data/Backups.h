#pragma once

// The earlier versions of the data file that each save keeps beside it: "Morlenka.dat.1" is the
// version the last save replaced, ".2" the one before, ".3" the oldest kept. They are made by renames
// and one hard link, never by a copy, so keeping them costs a save nothing measurable; and since the
// data file itself is never renamed away, a crash at any moment leaves it whole, with at most one of
// the backups missing (the next save fills the gap).

#include <filesystem>
#include <functional>

namespace zelmara {

inline constexpr int kBackupCount = 3;

// "<file>.<generation>", generation 1 the newest.
std::filesystem::path backupPath(const std::filesystem::path& file, int generation);

// Shifts the backups of `file` one generation older, up to the first missing one (the oldest is
// dropped when none is missing), and links the version now in `file` as backup 1. Call it with the
// new version complete on disk, just before it is renamed over `file`. Nothing happens when `file`
// does not exist, or when backup 1 is `file` already (a save that stopped after linking it). A file
// system without hard links gets backup 1 as a copy. Throws Error("Cannot create file ...").
void keepBackupOf(const std::filesystem::path& file);

// True when `file` has a second name only because it is also its own backup 1: what is left when a
// save stops between linking the backup and renaming the new version into place.
bool isLinkedToItsBackup(const std::filesystem::path& file);

// Runs a function between the steps of every save for as long as it lives, told the number of the
// step just done, so that tests can stop a save there as a crash would.
class SaveStepHook {
public:
    explicit SaveStepHook(std::function<void(int step)> hook);
    ~SaveStepHook();
    SaveStepHook(const SaveStepHook&) = delete;
    SaveStepHook& operator=(const SaveStepHook&) = delete;

private:
    std::function<void(int)> previous_;
};

namespace detail {
// Marks the end of one step of a save: the hook, if any, runs with the step's number (from 1).
void saveStepDone();
// Starts the numbering afresh for a new save.
void saveStarting();
} // namespace detail

} // namespace zelmara
