#include "KeyFinder.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelmara {
namespace {

std::size_t findPlainly(std::string_view text, std::size_t begin, std::size_t end, std::string_view key) {
    if (end < begin + key.size())
        return std::string_view::npos;
    const void* found = memmem(text.data() + begin, end - begin, key.data(), key.size());
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                 : std::string_view::npos;
}

} // namespace

std::size_t findKey(std::string_view text, std::size_t begin, std::size_t end, std::string_view key) {
    const std::size_t n = key.size();
#if defined(__SSE2__)
    // Sixteen starting places at a time: those whose first and last bytes both fit the key's are
    // compared whole. In folded Russian text about one place in a thousand passes both, whatever the
    // key's length, where a general search slows down on short keys.
    if (n >= 2) {
        const __m128i first = _mm_set1_epi8(key.front());
        const __m128i last = _mm_set1_epi8(key.back());
        const char* data = text.data();
        std::size_t i = begin;
        for (; i + 15 + n <= end; i += 16) {
            const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + n - 1));
            auto candidates = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
            while (candidates != 0) {
                const auto offset = static_cast<std::size_t>(__builtin_ctz(candidates));
                if (std::memcmp(data + i + offset + 1, key.data() + 1, n - 2) == 0)
                    return i + offset;
                candidates &= candidates - 1;
            }
        }
        return findPlainly(text, i, end, key);
    }
#endif
    return findPlainly(text, begin, end, key);
}

} // namespace zelmara
