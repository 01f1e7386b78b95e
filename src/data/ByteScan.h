#pragma once

// Byte searches eight bytes at a time, for the large texts of a book.

#include <algorithm>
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

// Number of '<' and '>' bytes in `s`.
inline std::size_t countAngleBrackets(std::string_view s) {
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Each comparison adds 1 to a byte lane (a match is -1, subtracted); the lanes are summed before
    // any of them can pass 255.
    const __m128i open = _mm_set1_epi8('<');
    const __m128i close = _mm_set1_epi8('>');
    while (i + 16 <= s.size()) {
        __m128i lanes = _mm_setzero_si128();
        const std::size_t end = std::min(s.size() - 15, i + 255 * 16);
        for (; i < end; i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, open));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, close));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < s.size(); ++i)
        count += s[i] == '<' || s[i] == '>';
    return count;
}

} // namespace zelmara::detail
