#pragma once

// The index's numbers, seven bits a byte, the high bit set while more bytes follow: the gaps between
// articles and places are small, so most take one byte.

#include <cstdint>
#include <vector>

namespace zelmara {

inline void putNumber(std::vector<std::uint8_t>& out, std::uint32_t n) {
    while (n >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(n));
}

inline std::uint32_t takeNumber(const std::uint8_t*& p) {
    std::uint32_t n = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = *p++;
        n |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return n;
    }
}

} // namespace zelmara
