// Reading the data file from disk: only a regular file, and only one the memory can hold.

#include "zelmara/data/DataFileReader.h"

#include "BookText.h"
#include "ContentHash.h"
#include "FileBuffer.h"
#include "FileErrors.h"
#include "VersionStat.h"
#include "zelmara/data/NotABookError.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace zelmara {

namespace {

using detail::throwCannotOpen;

// The largest file worth reading as a book. Held in memory, a book takes about 2.2 times its file
// (its bytes and the trees built from them), and the program and the system need room besides, so a
// file over a third of the memory (or of the process's limits) could only end in a failed allocation
// or the kernel killing the program.
std::uintmax_t largestReadableFile() {
    std::uintmax_t memory = UINTMAX_MAX;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        memory = static_cast<std::uintmax_t>(pages) * static_cast<std::uintmax_t>(pageSize);
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            memory = std::min<std::uintmax_t>(memory, limit.rlim_cur);
    }
    return memory / 3;
}

// Fills `into` with the file's bytes [0, size), in ranges read at once on several cores: reading into
// fresh memory is mostly the kernel clearing its pages, work the cores can share. Each block is hashed
// as soon as it is read, while it is still in the cache. Returns how many bytes stand before the first
// that was missing, which is less than `size` when the file was cut short meanwhile; `hashSum`, when
// given, gets the sum of the blocks' hashes when none was missing.
std::size_t readInRanges(const std::filesystem::path& path, int fd, char* into, std::size_t size,
                         std::uint64_t* hashSum) {
    constexpr std::size_t kLeastPerRange = std::size_t{16} << 20;
    const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    const std::size_t ranges = std::clamp<std::size_t>(size / kLeastPerRange, 1, cores);
    struct Range {
        std::size_t begin = 0, end = 0, read = 0;
        int error = 0;
        std::uint64_t hashSum = 0;
    };
    // Ranges start on a block, so no block is split between two of them.
    const auto boundary = [&](std::size_t i) {
        return i == ranges ? size : size / ranges * i / detail::kHashBlock * detail::kHashBlock;
    };
    std::vector<Range> parts(ranges);
    for (std::size_t i = 0; i < ranges; ++i)
        parts[i] = {boundary(i), boundary(i + 1)};
    const auto readRange = [fd, into, hashing = hashSum != nullptr](Range& range) {
        std::size_t at = range.begin;
        while (at < range.end) {
            const std::size_t blockEnd =
                std::min(range.end, (at / detail::kHashBlock + 1) * detail::kHashBlock);
            const ssize_t n = ::pread(fd, into + at, blockEnd - at, static_cast<off_t>(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                range.error = errno;
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
            if (hashing && at == blockEnd) {
                const std::size_t index = (at - 1) / detail::kHashBlock;
                const std::size_t start = index * detail::kHashBlock;
                range.hashSum += detail::blockHash(index, {into + start, at - start});
            }
        }
        range.read = at - range.begin;
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t i = 1; i < ranges; ++i)
            helpers.emplace_back(readRange, std::ref(parts[i]));
        readRange(parts[0]);
    }
    std::size_t whole = 0;
    std::uint64_t sum = 0;
    for (const Range& range : parts) {
        if (range.error != 0)
            throwCannotOpen(path, range.error);
        whole += range.read;
        sum += range.hashSum;
        if (range.begin + range.read < range.end)
            break;
    }
    if (hashSum)
        *hashSum = sum;
    return whole;
}

// The bytes read and, when asked for, the hash of exactly those bytes.
struct ReadBytes {
    detail::FileBuffer bytes;
    std::uint64_t hash = 0;
};

ReadBytes readOpenFile(const std::filesystem::path& path, int fd, std::size_t size, std::uintmax_t limit,
                       bool hash) {
    // Sized to the file up front so the book is held once.
    ReadBytes read{detail::FileBuffer(size)};
    detail::FileBuffer& bytes = read.bytes;
    std::uint64_t hashSum = 0;
    bytes.setSize(readInRanges(path, fd, bytes.data(), size, hash ? &hashSum : nullptr));
    if (bytes.size() < size) {
        read.hash = hash ? detail::contentHashOf(bytes.view()) : 0;
        return read;
    }
    // A file that grew meanwhile is read on, up to the limit. Once the buffer is full, reads go to a
    // small spill first, so the usual end of the file costs no larger buffer.
    std::array<char, 65536> spill;
    for (;;) {
        const bool full = bytes.size() == bytes.capacity();
        char* into = full ? spill.data() : bytes.data() + bytes.size();
        const std::size_t room = full ? spill.size() : bytes.capacity() - bytes.size();
        const ssize_t n = ::pread(fd, into, room, static_cast<off_t>(bytes.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwCannotOpen(path, errno);
        }
        if (n == 0)
            break;
        if (full) {
            bytes.reserve(bytes.capacity() + std::max(bytes.capacity() / 2, spill.size()));
            std::memcpy(bytes.data() + bytes.size(), spill.data(), static_cast<std::size_t>(n));
        }
        bytes.setSize(bytes.size() + static_cast<std::size_t>(n));
        if (bytes.size() > limit)
            throwCannotOpen(path, EFBIG);
    }
    read.hash =
        bytes.size() == size ? detail::contentHash(hashSum, size) : detail::contentHashOf(bytes.view());
    return read;
}

// Shortly after a write the file's times may not change again on the next one.
bool writtenJustNow(const BookVersion& version) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    constexpr std::int64_t kNs = 1'000'000'000;
    const std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * kNs + now.tv_nsec;
    return nowNs - version.modifiedNs < 2 * kNs;
}

// The whole regular file at `path`, or an error saying why not; `version` gets what it was.
detail::FileBuffer readFileBuffer(const std::filesystem::path& path, BookVersion* version = nullptr) {
    // Looked at before opening: opening a FIFO waits for a writer, and opening a device can act on it.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throwCannotOpen(path, errno);
    if (!S_ISREG(st.st_mode))
        throwCannotOpen(path, detail::notARegularFile(st.st_mode));

    // Without blocking all the same, in case something else has taken the name meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throwCannotOpen(path, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0)
        throwCannotOpen(path, errno);
    if (!S_ISREG(st.st_mode))
        throwCannotOpen(path, detail::notARegularFile(st.st_mode));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    const std::uintmax_t limit = largestReadableFile();
    const auto size = static_cast<std::uintmax_t>(std::max<off_t>(st.st_size, 0));
    if (size > limit)
        throwCannotOpen(path, EFBIG);
    try {
        ReadBytes read = readOpenFile(path, fd, static_cast<std::size_t>(size), limit, version != nullptr);
        if (version) {
            *version = detail::versionFromStat(st);
            version->contentHash = read.hash;
            struct stat after {};
            version->confirmByHash = ::fstat(fd, &after) != 0 ||
                                     !sameStat(*version, detail::versionFromStat(after)) ||
                                     read.bytes.size() != size || writtenJustNow(*version);
        }
        return std::move(read.bytes);
    } catch (const std::bad_alloc&) {
        throwCannotOpen(path, ENOMEM);
    }
}

// Nothing but spaces and line breaks.
bool isBlank(std::string_view bytes) {
    return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace

std::string readFileBytes(const std::filesystem::path& path) {
    const detail::FileBuffer bytes = readFileBuffer(path);
    try {
        return std::string(bytes.view());
    } catch (const std::bad_alloc&) {
        throwCannotOpen(path, ENOMEM);
    }
}

void readBookFile(const std::filesystem::path& path, ArticleTree& first, ArticleTree& second,
                  BookReport* report, const ReadingProgress* progress, BookVersion* version) {
    detail::FileBuffer bytes = readFileBuffer(path, version);
    if (!detail::holdsASection(bytes.view()) && !isBlank(bytes.view()))
        throw NotABookError(path);
    // Whether the caller has been told of anything, and may be reading the trees.
    bool told = false;
    ReadingProgress noting;
    if (progress) {
        noting.rootRead = [&](const ArticleTree& tree, const ArticleNode& root) {
            told = true;
            if (progress->rootRead)
                progress->rootRead(tree, root);
        };
        noting.treeRead = [&](const ArticleTree& tree) {
            told = true;
            if (progress->treeRead)
                progress->treeRead(tree);
        };
    }
    try {
        if (const std::optional<std::string_view> text = detail::normalText(bytes.view())) {
            // The bytes the reading has passed go back to the system while the trees grow.
            detail::loadNormalBook(
                *text, first, second, report, [&bytes](std::size_t passed) { bytes.releaseBefore(passed); },
                progress ? &noting : nullptr);
        } else {
            const std::string normalized = detail::normalizedCopy(bytes.view());
            bytes = {};
            detail::loadNormalBook(normalized, first, second, report, {}, progress ? &noting : nullptr);
        }
    } catch (const std::bad_alloc&) {
        // The file's bytes go first, which leaves room to take the trees down.
        bytes = {};
        if (!told) {
            first.clear();
            second.clear();
        }
        throwCannotOpen(path, ENOMEM);
    }
}

} // namespace zelmara
