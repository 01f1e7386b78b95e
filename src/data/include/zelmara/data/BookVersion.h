#pragma once

// What a book's file was when this program read or saved it, so that a save can tell cheaply whether
// anything else has written the file since (a sync tool, a copy, another copy of the program) and
// refuse to write over what it never read.

#include "zelmara/data/Error.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace zelmara {

struct BookVersion {
    bool exists = false; // false: there was no file, and a save creates it
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0; // modification time, nanoseconds since the epoch
    std::int64_t changedNs = 0;  // status change time, likewise
    // Of the bytes read; unknown for the file a save wrote, whose stat is then its only mark.
    std::optional<std::uint64_t> contentHash;
    // The stat alone cannot vouch for the bytes: the file was written so shortly before it was read
    // that a second write could keep its times, or it changed while it was read.
    bool confirmByHash = false;
};

enum class DiskChange {
    None,     // still the version known
    Changed,  // other bytes, or a file that may hold them
    Removed,  // gone, or renamed away
    Appeared, // there now, where there was none
};

// How the file at `path` (through symbolic links) differs from `known`. One stat when nothing changed
// or the size did; when only times or the file's identity differ, the content hash decides (reading
// the file whole). A file that cannot even be looked at counts as unchanged: the save reports why.
DiskChange changeOnDisk(const std::filesystem::path& path, const BookVersion& known);

// The file at `path` as it is now, its content hash included; a version that does not exist when
// there is none.
BookVersion versionOnDisk(const std::filesystem::path& path);

// The file at `path` by its identity, size and times only, without reading it: a quick look whether
// it is still as it was when last looked at. A version that does not exist when there is none.
BookVersion statOnDisk(const std::filesystem::path& path);

// True when the two versions show the same file with the same size and times (hashes aside).
bool sameStat(const BookVersion& a, const BookVersion& b);

// A save refused because the file is no longer what was read or last saved: nothing was written. The
// message names the file and says what happened to it; the caller may ask the user whether to save
// over it all the same (saveBookFile), under another name, or not at all.
class BookChangedError : public Error {
public:
    BookChangedError(std::filesystem::path file, DiskChange change);
    const std::filesystem::path& file() const { return file_; }
    DiskChange change() const { return change_; }

private:
    std::filesystem::path file_;
    DiskChange change_;
};

} // namespace zelmara
