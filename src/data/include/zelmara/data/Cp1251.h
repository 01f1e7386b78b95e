#pragma once

// Texts of the program are windows-1251 byte strings held in std::string.
// Positions are counted from 1, and a search that finds nothing yields 0.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelmara {

// Removes every character of code 0 to 32 from both ends.
std::string trim(std::string_view s);
std::string_view trimView(std::string_view s); // the same, without a copy
bool isBlank(std::string_view s);

// Position (from 1) of the first occurrence of `f` in `s` starting at or after `p` (p >= 1);
// 0 when there is none, or when `f` or `s` is empty. Bytes compare exactly.
std::size_t search(std::string_view f, std::string_view s, std::size_t p);

// `s` with every occurrence of `f` replaced by `r`, taken left to right without overlap;
// the inserted `r` is never searched again. Unchanged when `f` is empty.
std::string replaceAll(std::string_view s, std::string_view f, std::string_view r);

// Upper case along the code page: every letter whose capital also exists in windows-1251.
std::string upperCase1251(std::string_view s);
char upperCase1251(char c);

// Lossless for all 256 byte values; 0x98, undefined in the code page, maps to U+0098 and back.
std::string cp1251ToUtf8(std::string_view s);
char32_t cp1251ToUnicode(unsigned char c);

// Conversion from UTF-8. Characters the code page lacks are not replaced silently:
// the result says where the first one is.
struct Cp1251Conversion {
    std::string bytes;                          // converted text, unmappable characters left out
    std::optional<std::size_t> firstUnmappable; // byte offset in the UTF-8 input, if any
    bool ok() const { return !firstUnmappable; }
};
Cp1251Conversion utf8ToCp1251(std::string_view utf8);
// The byte for one Unicode character, or nothing when the code page lacks it.
std::optional<char> unicodeToCp1251(char32_t c);

// Like utf8ToCp1251, but writes each character the code page lacks as an HTML numeric
// character reference ("&#12345;"), so an article keeps it and the page still shows it.
std::string utf8ToCp1251WithCharRefs(std::string_view utf8);

} // namespace zelmara
