#pragma once

// The comparison the book search makes: windows-1251 bytes folded so that capital and small letters,
// Cyrillic and Latin alike, compare equal, "ё" equals "е", and every kind of space is one space.

#include <array>
#include <string>
#include <string_view>

namespace zelmara {

namespace detail {
extern const std::array<char, 256> kFoldTable;
}

// The folded form of one byte: small letters for capitals, "е" for "Ё" and "ё", " " for tabs,
// line breaks, other control characters and the no-break space.
inline char foldByte(char c) {
    return detail::kFoldTable[static_cast<unsigned char>(c)];
}

// Folds the bytes of `text` from `from` to its end.
void foldInPlace(std::string& text, std::size_t from = 0);

// What a query is searched as: folded, every run of spaces made one space. Blank queries give an
// empty key, which finds nothing.
std::string searchKey(std::string_view query);

// Appends text as a reader sees it in one line: runs of spaces and line breaks as one space, none at
// either end. Returns the bytes appended.
std::size_t appendCollapsedText(std::string_view text, std::string& out);

} // namespace zelmara
