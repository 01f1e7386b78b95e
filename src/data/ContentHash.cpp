/*
 * Hashes a byte string or a regular file to 64 bits. The input is cut into kHashBlock-sized
 * blocks, each block's hash is keyed by its index, the block hashes are added, and the total size
 * is mixed in at the end. Addition is order-free, so block hashes can be summed in any order.
 * contentHashOf and contentHashOfFile share blockHash and contentHash, so a file and the same
 * bytes in memory give one value.
 */
#include "ContentHash.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmara::detail {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;

// `r` must lie in 1..63; 0 would shift by 64, which is undefined. The calls here use 1, 7, 11, 12,
// 18 and 31.
std::uint64_t rotl(std::uint64_t x, int r) {
    return (x << r) | (x >> (64 - r));
}

std::uint64_t round(std::uint64_t lane, std::uint64_t word) {
    return rotl(lane + word * kPrime2, 31) * kPrime1;
}

// Final mixing: alternating xor-shifts and multiplies carry high bits down into low ones and back,
// so nearby inputs give unlike outputs.
std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= kPrime2;
    x ^= x >> 29;
    x *= kPrime3;
    x ^= x >> 32;
    return x;
}

} // namespace

std::uint64_t blockHash(std::size_t index, std::string_view block) {
    // Four independent lanes keep the multipliers busy: several bytes per cycle.
    std::uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, kPrime1};
    const char* p = block.data();
    std::size_t n = block.size();
    // Whole 32-byte stripes, one 8-byte word per lane. memcpy avoids an unaligned read and takes
    // the word in the machine's byte order, so results can differ between byte orders.
    for (; n >= 32; p += 32, n -= 32) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t word;
            std::memcpy(&word, p + 8 * k, 8);
            lanes[k] = round(lanes[k], word);
        }
    }
    std::uint64_t h = rotl(lanes[0], 1) + rotl(lanes[1], 7) + rotl(lanes[2], 12) + rotl(lanes[3], 18);
    // The at most 31 bytes left over are folded in one at a time.
    for (; n > 0; ++p, --n)
        h = rotl(h ^ (static_cast<unsigned char>(*p) * kPrime3), 11) * kPrime1;
    // Mixing in the index makes equal blocks at different places count differently, so swapping
    // two blocks changes the sum. Mixing in the length separates a short last block from a longer
    // one.
    return mix(h ^ mix(static_cast<std::uint64_t>(index) + kPrime3) ^ block.size());
}

std::uint64_t contentHash(std::uint64_t blockSum, std::uintmax_t size) {
    return mix(blockSum ^ mix(static_cast<std::uint64_t>(size)));
}

std::uint64_t contentHashOf(std::string_view bytes) {
    std::uint64_t sum = 0;
    // Block k covers the bytes from k * kHashBlock on, and substr clips the last block. Example:
    // 2.5 blocks of input give two full blocks and a half one. Empty input hashes no block and
    // leaves `sum` at 0.
    for (std::size_t at = 0, index = 0; at < bytes.size(); at += kHashBlock, ++index)
        sum += blockHash(index, bytes.substr(at, kHashBlock));
    return contentHash(sum, bytes.size());
}

std::optional<std::uint64_t> contentHashOfFile(const std::filesystem::path& path) {
    // O_NONBLOCK keeps open from waiting on a FIFO. Such files are then turned away by the S_ISREG
    // check.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // Closes the descriptor on every return path below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const auto block = std::make_unique_for_overwrite<char[]>(kHashBlock);
    std::uint64_t sum = 0;
    std::uintmax_t size = 0;
    for (std::size_t index = 0;; ++index) {
        std::size_t filled = 0;
        // A block is filled completely before it is hashed, so short reads from pread cannot move
        // block boundaries away from those contentHashOf uses. A read of 0 means end of file.
        while (filled < kHashBlock) {
            const ssize_t n =
                ::pread(fd, block.get() + filled, kHashBlock - filled, static_cast<off_t>(size + filled));
            // Interrupted by a signal before reading: the same read is tried again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return std::nullopt;
            if (n == 0)
                break;
            filled += static_cast<std::size_t>(n);
        }
        if (filled > 0)
            sum += blockHash(index, {block.get(), filled});
        size += filled;
        // Only the last block can be short, so the loop stops here. A file whose size is an exact
        // multiple of kHashBlock ends with one more read that finds nothing and adds nothing,
        // since `filled` is 0.
        if (filled < kHashBlock)
            break;
    }
    return contentHash(sum, size);
}

} // namespace zelmara::detail
