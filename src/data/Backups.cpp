/*
 * Keeps numbered backups beside a file, each named by appending a dot and a generation number, and
 * reports every finished step to an optional hook. keepBackupOf does nothing if the file is absent
 * or generation 1 is already the same inode. Otherwise it moves the generations below the first
 * gap up one number, then hard-links the file as generation 1, or copies it where linking is
 * refused. Each rename and the final link call saveStepDone, which counts from the last
 * saveStarting and passes the count to the hook set by the innermost live SaveStepHook.
 */
#include "zelmara/data/Backups.h"

#include "zelmara/data/Error.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace zelmara {

namespace {

// One hook per process, kept in a function-local static and empty until a SaveStepHook sets it.
std::function<void(int)>& stepHook() {
    static std::function<void(int)> hook;
    return hook;
}

int& stepsDone() {
    static int steps = 0;
    return steps;
}

[[noreturn]] void throwCannotCreate(const std::filesystem::path& path, int error) {
    throw Error("Cannot create file \"" + path.string() + "\". " + std::strerror(error));
}

// Two stats name the same file when both device and inode match, whatever their paths.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Uses lstat, so a dangling symbolic link still counts as present and takes up its generation.
bool isThere(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Where the file system has no hard links, the version is copied to a temporary that is renamed into
// place, so a backup is never seen half written.
void copyAsBackup(const std::filesystem::path& file, const std::filesystem::path& backup) {
    std::filesystem::path partial = backup;
    partial += ".partial";
    std::error_code error;
    std::filesystem::copy_file(file, partial, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        std::filesystem::remove(partial, error);
        throwCannotCreate(backup, error.value());
    }
    if (::rename(partial.c_str(), backup.c_str()) != 0) {
        // Saved first, because unlink may overwrite errno before the message is built.
        const int reason = errno;
        ::unlink(partial.c_str());
        throwCannotCreate(backup, reason);
    }
}

} // namespace

// Generation 3 of "book.dat" is "book.dat.3".
std::filesystem::path backupPath(const std::filesystem::path& file, int generation) {
    std::filesystem::path path = file;
    path += "." + std::to_string(generation);
    return path;
}

bool isLinkedToItsBackup(const std::filesystem::path& file) {
    struct stat current {};
    struct stat newest {};
    // A link count of exactly 2 means the file and generation 1 are its only two names.
    return ::stat(file.c_str(), &current) == 0 && current.st_nlink == 2 &&
           ::lstat(backupPath(file, 1).c_str(), &newest) == 0 && sameFile(current, newest);
}

void keepBackupOf(const std::filesystem::path& file) {
    struct stat current {};
    if (::stat(file.c_str(), &current) != 0) {
        if (errno == ENOENT)
            return;
        throwCannotCreate(file, errno);
    }
    const std::filesystem::path newest = backupPath(file, 1);
    struct stat linked {};
    // Generation 1 already is this version, so rotating would only push the same bytes down one
    // generation.
    if (::lstat(newest.c_str(), &linked) == 0 && sameFile(current, linked))
        return;

    // Only the backups up to the first gap move; with no gap the oldest is renamed over.
    int free = kBackupCount;
    // Example: if .1 and .2 exist and .3 does not, free is 3, so .2 becomes .3 and .1 becomes .2,
    // while any later generations stay put.
    for (int generation = 1; generation < kBackupCount; ++generation) {
        if (!isThere(backupPath(file, generation))) {
            free = generation;
            break;
        }
    }
    // Runs from the highest generation down, so each rename lands on a name already vacated; when
    // free is kBackupCount, the last rename replaces the oldest backup.
    for (int generation = free - 1; generation >= 1; --generation) {
        const std::filesystem::path older = backupPath(file, generation + 1);
        if (::rename(backupPath(file, generation).c_str(), older.c_str()) != 0)
            throwCannotCreate(older, errno);
        detail::saveStepDone();
    }
    if (::link(file.c_str(), newest.c_str()) != 0) {
        // Only these refusals to link fall back to a copy; any other link error ends the backup
        // with an exception.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
            throwCannotCreate(newest, errno);
        copyAsBackup(file, newest);
    }
    detail::saveStepDone();
}

SaveStepHook::SaveStepHook(std::function<void(int step)> hook)
    : previous_(std::exchange(stepHook(), std::move(hook))) {}

SaveStepHook::~SaveStepHook() {
    stepHook() = std::move(previous_);
}

namespace detail {

void saveStarting() {
    stepsDone() = 0;
}

void saveStepDone() {
    // The hook sees the running count: for example 1, 2, 3 for two renames and the link after
    // saveStarting.
    ++stepsDone();
    if (stepHook())
        stepHook()(stepsDone());
}

} // namespace detail

} // namespace zelmara
