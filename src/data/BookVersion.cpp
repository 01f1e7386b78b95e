/*
 * Records a file's identity, size and times from stat, optionally with a content hash, and later
 * compares the disk against that record. changeOnDisk reports Removed, Appeared or Changed using
 * cheap stat checks first. Only after those does it look at the bytes, hashing them, or, for a
 * version without a hash, ignoring a difference in status time alone. BookChangedError turns such
 * a result into a message naming the file.
 */
#include "zelmara/data/BookVersion.h"

#include "ContentHash.h"
#include "VersionStat.h"

#include <cerrno>
#include <string>

namespace zelmara {

namespace detail {

BookVersion versionFromStat(const struct stat& st) {
    BookVersion version;
    version.exists = true;
    version.device = static_cast<std::uint64_t>(st.st_dev);
    version.inode = static_cast<std::uint64_t>(st.st_ino);
    version.size = static_cast<std::uintmax_t>(st.st_size);
    constexpr std::int64_t kNs = 1'000'000'000;
    // Seconds and nanoseconds fold into one count: 2 s and 500 ns give 2000000500.
    version.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNs + st.st_mtim.tv_nsec;
    version.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * kNs + st.st_ctim.tv_nsec;
    return version;
}

} // namespace detail

bool sameStat(const BookVersion& a, const BookVersion& b) {
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNs == b.modifiedNs && a.changedNs == b.changedNs;
}

BookVersion statOnDisk(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? detail::versionFromStat(st) : BookVersion{};
}

DiskChange changeOnDisk(const std::filesystem::path& path, const BookVersion& known) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT && known.exists ? DiskChange::Removed : DiskChange::None;
    if (!known.exists)
        return DiskChange::Appeared;
    const BookVersion now = detail::versionFromStat(st);
    // A size difference settles the question without reading the file.
    if (now.size != known.size)
        return DiskChange::Changed;
    if (sameStat(now, known) && !known.confirmByHash)
        return DiskChange::None;
    // Rewritten with the same size, replaced by a copy, or only touched: the bytes decide.
    if (!known.contentHash) {
        // A file this program wrote: its status time alone also changes when a save links it as a
        // backup and then stops, or when its permissions change.
        BookVersion sameStatus = now;
        // Only the status time is copied over, so a difference in any other field still reports
        // Changed.
        sameStatus.changedNs = known.changedNs;
        return sameStat(sameStatus, known) ? DiskChange::None : DiskChange::Changed;
    }
    const std::optional<std::uint64_t> hash = detail::contentHashOfFile(path);
    // A hash that cannot be read now is empty, so it compares unequal to the known hash and
    // reports Changed.
    return hash == known.contentHash ? DiskChange::None : DiskChange::Changed;
}

BookVersion versionOnDisk(const std::filesystem::path& path) {
    BookVersion version = statOnDisk(path);
    if (!version.exists)
        return version;
    version.contentHash = detail::contentHashOfFile(path);
    // Stat and bytes come from two moments; the bytes then have the last word.
    version.confirmByHash = true;
    return version;
}

namespace {

std::string changedMessage(const std::filesystem::path& file, DiskChange change) {
    const std::string name = "\"" + file.string() + "\"";
    // Removed and Appeared get their own wording; None and Changed both fall through to the text
    // for a changed file.
    switch (change) {
    case DiskChange::Removed:
        return "Файл " + name + " удалён или переименован после того, как программа его прочитала.";
    case DiskChange::Appeared:
        return "Файл " + name +
               " появился на диске после того, как программа открыла книгу: его создала "
               "другая программа или другая копия этой.";
    case DiskChange::None:
    case DiskChange::Changed:
        break;
    }
    return "Файл " + name +
           " изменился на диске после того, как программа его прочитала: его записала "
           "другая программа или другая копия этой.";
}

} // namespace

BookChangedError::BookChangedError(std::filesystem::path file, DiskChange change)
    : Error(changedMessage(file, change)), file_(std::move(file)), change_(change) {}

} // namespace zelmara
