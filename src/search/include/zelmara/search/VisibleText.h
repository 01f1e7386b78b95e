#pragma once

// The text a reader sees on an article's page, as the book search compares it: tags dropped,
// the contents of scripts and styles left out, character references decoded, runs of spaces and
// line breaks made one space, and a space where a tag breaks the line (a paragraph, a table cell),
// so words on either side never run together. Bytes are windows-1251.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

// Stands for a decoded character that windows-1251 lacks. The byte is undefined in the code page,
// so no typed query holds it.
inline constexpr char kUnmappableCharacter = '\x98';

// Where the bytes of a visible text came from, for marking matches in the source.
struct VisibleTextSource {
    struct Range {
        std::uint32_t begin = 0; // source bytes [begin, end); empty for a space that a tag made
        std::uint32_t end = 0;
    };
    std::vector<Range> ranges; // one per visible byte
    struct Wide {
        std::size_t position; // of a kUnmappableCharacter byte in the visible text
        char32_t character;
    };
    std::vector<Wide> wide;
};

// Appends the visible text of `html` to `out` and returns the bytes appended. With `source`, also
// appends one range per byte (positions relative to `html`) and each character the code page lacks.
std::size_t appendVisibleText(std::string_view html, std::string& out, VisibleTextSource* source = nullptr);

// A visible text (or a part of one starting at `offset`) in UTF-8, with the characters it stands in
// for put back.
std::string visibleTextToUtf8(std::string_view text, std::size_t offset, const VisibleTextSource& source);

} // namespace zelmara
