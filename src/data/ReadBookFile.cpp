// Reading the data file from disk: only a regular file, and only one the memory can hold.

#include "zelmara/data/DataFileReader.h"

#include "BookText.h"
#include "FileBuffer.h"
#include "FileErrors.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
// fresh memory is mostly the kernel clearing its pages, work the cores can share. Returns how many bytes
// stand before the first that was missing, which is less than `size` when the file was cut short meanwhile.
std::size_t readInRanges(const std::filesystem::path& path, int fd, char* into, std::size_t size) {
    constexpr std::size_t kLeastPerRange = std::size_t{16} << 20;
    const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    const std::size_t ranges = std::clamp<std::size_t>(size / kLeastPerRange, 1, cores);
    struct Range {
        std::size_t begin = 0, end = 0, read = 0;
        int error = 0;
    };
    std::vector<Range> parts(ranges);
    for (std::size_t i = 0; i < ranges; ++i)
        parts[i] = {size / ranges * i, i + 1 == ranges ? size : size / ranges * (i + 1)};
    const auto readRange = [fd, into](Range& range) {
        while (range.begin + range.read < range.end) {
            const std::size_t at = range.begin + range.read;
            const ssize_t n = ::pread(fd, into + at, range.end - at, static_cast<off_t>(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                range.error = errno;
            if (n <= 0)
                return;
            range.read += static_cast<std::size_t>(n);
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t i = 1; i < ranges; ++i)
            helpers.emplace_back(readRange, std::ref(parts[i]));
        readRange(parts[0]);
    }
    std::size_t whole = 0;
    for (const Range& range : parts) {
        if (range.error != 0)
            throwCannotOpen(path, range.error);
        whole += range.read;
        if (range.begin + range.read < range.end)
            break;
    }
    return whole;
}

detail::FileBuffer readOpenFile(const std::filesystem::path& path, int fd, std::size_t size,
                                std::uintmax_t limit) {
    // Sized to the file up front so the book is held once.
    detail::FileBuffer bytes(size);
    bytes.setSize(readInRanges(path, fd, bytes.data(), size));
    if (bytes.size() < size)
        return bytes;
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
    return bytes;
}

// The whole regular file at `path`, or an error saying why not.
detail::FileBuffer readFileBuffer(const std::filesystem::path& path) {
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
        return readOpenFile(path, fd, static_cast<std::size_t>(size), limit);
    } catch (const std::bad_alloc&) {
        throwCannotOpen(path, ENOMEM);
    }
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
                  BookReport* report, const ReadingProgress* progress) {
    detail::FileBuffer bytes = readFileBuffer(path);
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
