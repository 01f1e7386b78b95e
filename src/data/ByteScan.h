#pragma once

// Byte searches eight bytes at a time, for the large texts of a book.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
inline constexpr std::size_t kBlockSize = 16;

// Position of the first byte equal to `a` or `b` among the kBlockSize bytes at `p`, or kBlockSize.
inline std::size_t findInBlock(const char* p, char a, char b) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits =
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(a)), _mm_cmpeq_epi8(block, _mm_set1_epi8(b)));
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(hits));
    return bits ? static_cast<std::size_t>(std::countr_zero(bits)) : kBlockSize;
}
#else
inline constexpr std::size_t kBlockSize = 8;

inline std::size_t findInBlock(const char* p, char a, char b) {
    const std::uint64_t word = loadWord(p);
    const std::uint64_t hits =
        bytesEqual(word, static_cast<unsigned char>(a)) | bytesEqual(word, static_cast<unsigned char>(b));
    return hits ? static_cast<std::size_t>(std::countr_zero(hits)) / 8 : kBlockSize;
}
#endif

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

// Number of '<' and '>' bytes in `s`.
inline std::size_t countAngleBrackets(std::string_view s) {
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        const std::uint64_t word = loadWord(s.data() + i);
        count += static_cast<std::size_t>(std::popcount(bytesEqual(word, '<') | bytesEqual(word, '>')));
    }
    for (; i < s.size(); ++i)
        count += s[i] == '<' || s[i] == '>';
    return count;
}

} // namespace zelmara::detail
