/*
 * Converts between the single-byte Windows-1251 code page and UTF-8, and provides string helpers
 * for such text: trimming, 1-based search, replacement and upper-casing. Bytes below 0x80 map to
 * themselves, and the upper half goes through kHighHalf. The reverse direction binary-searches
 * kReverse, which holds the same 128 pairs sorted by code point and is built at compile time.
 * UTF-8 input is decoded strictly. convertFromUtf8 lets both converters share the walk while each
 * decides what to do with characters the code page lacks.
 */
#include "zelmara/data/Cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zelmara {

namespace {

// Unicode of the bytes 0x80..0xFF. 0x98 has no character in the code page; U+0098 keeps it lossless.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// One pair from kHighHalf: a code point and the byte 0x80 + i that encodes it.
struct ReverseEntry {
    char16_t code;
    unsigned char byte;
};

constexpr std::array<ReverseEntry, 128> makeReverse() {
    std::array<ReverseEntry, 128> table{};
    for (std::size_t i = 0; i < 128; ++i)
        table[i] = {kHighHalf[i], static_cast<unsigned char>(0x80 + i)};
    // Sorted by code point so that lower_bound in unicodeToCp1251 can find an entry.
    std::sort(table.begin(), table.end(), [](ReverseEntry a, ReverseEntry b) { return a.code < b.code; });
    return table;
}

constexpr std::array<ReverseEntry, 128> kReverse = makeReverse();

// Lower-case letters of the code page whose capital is also in it; Latin and а..я are ranges.
constexpr std::array<std::pair<unsigned char, unsigned char>, 15> kOtherCapitals = {{
    {0xB8, 0xA8}, // ё
    {0x90, 0x80}, // ђ
    {0x83, 0x81}, // ѓ
    {0xBA, 0xAA}, // є
    {0xBE, 0xBD}, // ѕ
    {0xB3, 0xB2}, // і
    {0xBF, 0xAF}, // ї
    {0xBC, 0xA3}, // ј
    {0x9A, 0x8A}, // љ
    {0x9C, 0x8C}, // њ
    {0x9E, 0x8E}, // ћ
    {0x9D, 0x8D}, // ќ
    {0xA2, 0xA1}, // ў
    {0x9F, 0x8F}, // џ
    {0xB4, 0xA5}, // ґ
}};

// Starts as identity, so digits, punctuation and bytes without a capital map to themselves. Then
// a..z, the 0xE0..0xFF range moved down by 0x20, and the listed pairs are overlaid. Example: 0xE0
// becomes 0xC0.
constexpr std::array<unsigned char, 256> makeUpper() {
    std::array<unsigned char, 256> table{};
    for (std::size_t i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i);
    for (std::size_t i = 'a'; i <= 'z'; ++i)
        table[i] = static_cast<unsigned char>(i - 'a' + 'A');
    for (std::size_t i = 0xE0; i <= 0xFF; ++i)
        table[i] = static_cast<unsigned char>(i - 0x20);
    for (auto [lower, upper] : kOtherCapitals)
        table[lower] = upper;
    return table;
}

constexpr std::array<unsigned char, 256> kUpper = makeUpper();

// Every byte up to 32 counts, so space, tab, CR, LF and the other control bytes are trimmed. Bytes
// above 0x7F are always kept.
bool isTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// Writes at most three bytes, so `c` must be below 0x10000. Every value cp1251ToUnicode returns
// is.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Every character of the code page lies in the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 character at `i`. Returns its length, or 0 when the byte at `i` does not begin
// a well-formed character (overlong forms, surrogates and values past U+10FFFF included).
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& out) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t length;
    char32_t c;
    char32_t minimum;
    // The lead byte gives the length and the payload bits. A continuation byte (10xxxxxx) or a
    // byte of 0xF8 or above as the lead is rejected.
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, c = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, c = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, c = b0 & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off at the end of the text is malformed and is never read past the end.
    if (s.size() - i < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b & 0x3F);
    }
    // `minimum` rejects overlong forms. Example: C0 80 decodes to 0, which is below 0x80.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    out = c;
    return length;
}

// Walks the UTF-8 text and hands every character to `mapped` or, when the code page lacks it,
// to `unmapped` with its byte offset; a malformed byte is unmapped on its own, as U+FFFD.
template <typename Mapped, typename Unmapped>
void convertFromUtf8(std::string_view utf8, Mapped mapped, Unmapped unmapped) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        std::size_t length = decodeUtf8(utf8, i, c);
        // Only the one bad byte is skipped, so decoding picks up again at the next byte.
        if (length == 0) {
            unmapped(i, U'\uFFFD');
            ++i;
            continue;
        }
        if (auto b = unicodeToCp1251(c))
            mapped(*b);
        else
            unmapped(i, c);
        i += length;
    }
}

} // namespace

std::string_view trimView(std::string_view s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && isTrimmed(s[begin]))
        ++begin;
    while (end > begin && isTrimmed(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

std::string trim(std::string_view s) {
    return std::string(trimView(s));
}

bool isBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), isTrimmed);
}

// Returns the 1-based position of `f` in `s` at or after 1-based position `p`, or 0 when not
// found; `p` of 0 is taken as 1. Example: search("b", "abcb", 3) starts at index 2, finds index 3
// and returns 4. An empty `f` or `s` gives 0.
std::size_t search(std::string_view f, std::string_view s, std::size_t p) {
    if (f.empty() || s.empty())
        return 0;
    const std::size_t from = p == 0 ? 0 : p - 1;
    // A start past the end counts as not found.
    if (from >= s.size())
        return 0;
    const std::size_t found = s.find(f, from);
    return found == std::string_view::npos ? 0 : found + 1;
}

std::string replaceAll(std::string_view s, std::string_view f, std::string_view r) {
    // An empty pattern would match everywhere without moving ahead, so the text is returned
    // unchanged.
    if (f.empty())
        return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t found = s.find(f, from);
        if (found == std::string_view::npos)
            break;
        out.append(s.substr(from, found - from));
        out.append(r);
        // The search resumes after the match, so matches never overlap and text inserted from `r`
        // is never searched. Example: replaceAll("aaa", "aa", "b") gives "ba".
        from = found + f.size();
    }
    out.append(s.substr(from));
    return out;
}

char upperCase1251(char c) {
    return static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
}

std::string upperCase1251(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = upperCase1251(c);
    return out;
}

char32_t cp1251ToUnicode(unsigned char c) {
    return c < 0x80 ? char32_t{c} : char32_t{kHighHalf[c - 0x80]};
}

std::string cp1251ToUtf8(std::string_view s) {
    std::string out;
    // Each byte can take up to three UTF-8 bytes, so this is only a first guess at the size.
    out.reserve(s.size() * 2);
    for (char c : s)
        appendUtf8(out, cp1251ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::optional<char> unicodeToCp1251(char32_t c) {
    if (c < 0x80)
        return static_cast<char>(c);
    // Code points above U+FFFF cannot be in the char16_t table, so they are turned away before the
    // search.
    if (c > 0xFFFF)
        return std::nullopt;
    const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), c,
                                     [](ReverseEntry e, char32_t code) { return e.code < code; });
    // lower_bound yields the first entry not below `c`, so a match also needs its code to equal
    // `c`.
    if (it == kReverse.end() || it->code != c)
        return std::nullopt;
    return static_cast<char>(it->byte);
}

Cp1251Conversion utf8ToCp1251(std::string_view utf8) {
    Cp1251Conversion result;
    result.bytes.reserve(utf8.size());
    convertFromUtf8(
        utf8, [&](char b) { result.bytes += b; },
        [&](std::size_t offset, char32_t) {
            // Only the first unmappable byte offset in the UTF-8 input is kept. `bytes` leaves out
            // every unmapped character.
            if (!result.firstUnmappable)
                result.firstUnmappable = offset;
        });
    return result;
}

std::string utf8ToCp1251WithCharRefs(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    convertFromUtf8(
        utf8, [&](char b) { out += b; },
        [&](std::size_t, char32_t c) {
            // Unmapped characters become decimal character references. Example: U+4E2D becomes
            // "&#20013;", and a malformed byte becomes "&#65533;". An "&" already in the text is
            // copied unchanged.
            out += "&#";
            out += std::to_string(static_cast<std::uint32_t>(c));
            out += ';';
        });
    return out;
}

} // namespace zelmara
