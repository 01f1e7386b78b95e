// Building the trees of a large book touches about as much fresh heap as the file holds. On 4 KB
// pages that is tens of thousands of page faults, which cost more than reading the book; with 2 MB
// pages it is a few dozen. glibc leaves its heap on small pages unless told by an environment
// variable, so the heap is asked for once: glibc grows it by enough for the trees, and that range is
// marked for huge pages before anything is placed there. The file's own bytes are read into a mapping
// of their own (FileBuffer), so the heap needs room for the trees alone.

#include "zelmara/data/LargeHeap.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zelmara {

#if defined(__linux__) && defined(__GLIBC__)

void prepareHeapForBook(std::uintmax_t fileBytes) {
    constexpr std::uintmax_t kHugePage = std::uintmax_t{2} << 20;
    // Small books fault in quickly anyway.
    if (fileBytes < 8 * kHugePage)
        return;
    // The trees take about as much as the file; what is left over is virtual room never touched.
    const auto pad = static_cast<int>(std::min<std::uintmax_t>(fileBytes / 4 * 5, INT_MAX));
    // One heap for all threads: glibc would give a reading thread a heap of its own, grown in small
    // steps. Each extension now asks for `pad` more, and freed memory is not handed back meanwhile.
    if (mallopt(M_ARENA_MAX, 1) != 1 || mallopt(M_TRIM_THRESHOLD, pad) != 1 || mallopt(M_TOP_PAD, pad) != 1)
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

} // namespace zelmara
