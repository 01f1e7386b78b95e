/*
 * Encodes UTF-16 text to the code page through a 65536-entry table, built once from the core's
 * per-character mapping. Characters outside the code page are written as numeric references, and
 * line breaks can be rewritten as CR LF.
 */
#include "Cp1251Encoder.h"

#include "zelmara/data/Cp1251.h"

#include <array>
#include <cstdint>

namespace {

// Below every byte value from 0 to 255, so it never clashes with a mapped byte.
constexpr std::int16_t kUnmapped = -1;

// The byte of each UTF-16 code unit the code page has, kUnmapped for the others.
const std::array<std::int16_t, 0x10000>& byteTable() {
    static const auto table = [] {
        std::array<std::int16_t, 0x10000> t{};
        for (char32_t c = 0; c < 0x10000; ++c) {
            const std::optional<char> b = zelmara::unicodeToCp1251(c);
            t[c] = b ? static_cast<std::int16_t>(static_cast<unsigned char>(*b)) : kUnmapped;
        }
        return t;
    }();
    return table;
}

void appendReference(std::string& out, char32_t c) {
    out += "&#";
    out += std::to_string(static_cast<std::uint32_t>(c));
    out += ';';
}

} // namespace

std::string encodeCp1251WithCharRefs(QStringView text, LineBreaks breaks) {
    const auto& table = byteTable();
    const bool crLf = breaks == LineBreaks::CrLf;
    std::string out;
    // The output needs at least one byte per unit; references and CR LF make it longer.
    out.reserve(static_cast<std::size_t>(text.size()));
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        const std::int16_t byte = table[unit];
        // Line breaks are checked before the table, so LF becomes CR LF whatever byte the table
        // holds for it.
        if (crLf && (unit == u'\n' || unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator)) {
            out += "\r\n";
        } else if (byte != kUnmapped) {
            out += static_cast<char>(byte);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            // A valid pair is one character above U+FFFF, and its reference carries the full code
            // point: U+1F600 gives "&#128512;". The low half is then skipped.
            appendReference(out, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            out += '?'; // what Qt's UTF-8 makes of half a pair
        } else {
            appendReference(out, unit);
        }
    }
    return out;
}
