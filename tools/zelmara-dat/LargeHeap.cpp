// Building the trees of a large book touches about as much fresh heap as the file holds. On 4 KB
// pages that is tens of thousands of page faults, which cost more than reading and writing the
// book; with 2 MB pages it is a few dozen. glibc leaves its heap on small pages unless told by an
// environment variable, so the tool asks the kernel itself: it has glibc grow the heap once by
// enough for the file's bytes and the trees, and marks that range for huge pages before anything
// is placed there. (glibc then carves even the file's buffer from that room instead of mapping it
// on its own, so the room must hold both.)

#include "LargeHeap.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <array>
#include <climits>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zelmara::dat {

#if defined(__linux__) && defined(__GLIBC__)

void prepareHeapForBook(std::uintmax_t fileBytes) {
    constexpr std::uintmax_t kHugePage = std::uintmax_t{2} << 20;
    // Small books fault in quickly anyway; mallopt takes an int.
    if (fileBytes < 8 * kHugePage || fileBytes > INT_MAX / 3)
        return;
    // The buffer takes the file's size and the trees about 1.1 times more; what is left over is
    // virtual space that is never touched.
    const auto pad = static_cast<int>(fileBytes * 5 / 2);
    // Each heap extension now asks for `pad` more, and freed memory is not handed back meanwhile.
    if (mallopt(M_TRIM_THRESHOLD, pad) != 1 || mallopt(M_TOP_PAD, pad) != 1)
        return;

    // Blocks below the mmap threshold come from the heap's top; take them until the heap grows.
    void* const before = sbrk(0);
    constexpr std::size_t kBlock = 64 << 10;
    std::array<void*, 16> blocks{};
    std::size_t taken = 0;
    while (taken < blocks.size() && sbrk(0) == before) {
        blocks[taken] = std::malloc(kBlock);
        if (!blocks[taken])
            break;
        ++taken;
    }
    void* const after = sbrk(0);
    for (std::size_t i = 0; i < taken; ++i)
        std::free(blocks[i]);
    if (before == reinterpret_cast<void*>(-1) || after == reinterpret_cast<void*>(-1))
        return;

    const auto begin = (reinterpret_cast<std::uintptr_t>(before) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(after) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // advice only
}

#else

void prepareHeapForBook(std::uintmax_t) {}

#endif

} // namespace zelmara::dat
