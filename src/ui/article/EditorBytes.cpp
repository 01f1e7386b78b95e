#include "EditorBytes.h"

#include "zelmara/data/Cp1251.h"

#include <array>

std::string editorBytes(const QString& plainText) {
    // The first 0x500 code points hold every Latin and Cyrillic letter; a table for them keeps a
    // megabyte's conversion near a memory copy.
    static const std::array<char, 0x500> kBytes = [] {
        std::array<char, 0x500> table{};
        for (char32_t c = 0; c < table.size(); ++c)
            table[c] = zelmara::unicodeToCp1251(c).value_or(kMissingCharacterByte);
        return table;
    }();
    std::string bytes(static_cast<std::size_t>(plainText.size()), kMissingCharacterByte);
    char* out = bytes.data();
    for (const QChar c : plainText) {
        const char16_t unit = c.unicode();
        *out++ = unit < kBytes.size() ? kBytes[unit]
                                      : zelmara::unicodeToCp1251(unit).value_or(kMissingCharacterByte);
    }
    return bytes;
}
