#pragma once

// Byte searches eight bytes at a time, for the large texts of a book.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zelmara::detail {

static_assert(std::endian::native == std::endian::little);

inline std::uint64_t loadWord(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// High bit set in each byte of `word` that equals `c`, exactly (no false positives across bytes).
inline std::uint64_t bytesEqual(std::uint64_t word, unsigned char c) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t t = word ^ (0x0101010101010101ULL * c);
    return ~(((t & kLow7) + kLow7) | t | kLow7);
}

// Position of the first '<' or '>' in `s` at or after `from`, or s.size().
inline std::size_t findAngleBracket(std::string_view s, std::size_t from) {
    std::size_t i = from;
    for (; i + 8 <= s.size(); i += 8) {
        const std::uint64_t word = loadWord(s.data() + i);
        if (const std::uint64_t hits = bytesEqual(word, '<') | bytesEqual(word, '>'))
            return i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
    }
    while (i < s.size() && s[i] != '<' && s[i] != '>')
        ++i;
    return i;
}

} // namespace zelmara::detail
