// Reading the data file from disk: only a regular file, and only one the memory can hold.

#include "zelmara/data/DataFileReader.h"

#include "FileErrors.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmara {

namespace {

using detail::throwCannotOpen;

// Asks the kernel to back a large buffer with huge pages before it is first touched: filling 100 MB
// page by page costs tens of thousands of page faults, which dominate reading a large book.
void adviseHugePages(char* data, std::size_t size) {
    constexpr std::uintptr_t kPage = 4096;
    if (size < (std::size_t{4} << 20))
        return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kPage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // only a hint
}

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

std::string readOpenFile(const std::filesystem::path& path, int fd, std::size_t size, std::uintmax_t limit) {
    // Sized to the file up front so the book is held once; a file that grows meanwhile is read on,
    // up to the limit.
    std::string bytes;
    bytes.reserve(size);
    adviseHugePages(bytes.data(), size);
    bytes.resize(size);
    std::size_t used = 0;
    std::array<char, 65536> spill;
    for (;;) {
        const bool full = used == bytes.size();
        char* into = full ? spill.data() : bytes.data() + used;
        const std::size_t room = full ? spill.size() : bytes.size() - used;
        const ssize_t n = ::read(fd, into, room);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwCannotOpen(path, errno);
        }
        if (n == 0)
            break;
        if (full)
            bytes.append(spill.data(), static_cast<std::size_t>(n));
        used += static_cast<std::size_t>(n);
        if (used > limit)
            throwCannotOpen(path, EFBIG);
    }
    bytes.resize(used);
    return bytes;
}

} // namespace

std::string readFileBytes(const std::filesystem::path& path) {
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

void readBookFile(const std::filesystem::path& path, ArticleTree& first, ArticleTree& second,
                  BookReport* report) {
    std::string bytes = readFileBytes(path);
    try {
        loadBook(std::move(bytes), first, second, report);
    } catch (const std::bad_alloc&) {
        // By now the file's bytes are gone again, which leaves room to take the trees down.
        first.clear();
        second.clear();
        throwCannotOpen(path, ENOMEM);
    }
}

} // namespace zelmara
