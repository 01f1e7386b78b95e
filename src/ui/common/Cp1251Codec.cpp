#include "Cp1251Codec.h"

#include "zelmara/data/Cp1251.h"

#include <array>

// Byte by byte through a table: every character of the code page is a single UTF-16 unit, and large
// articles are converted on every click.
QString fromCp1251(std::string_view bytes) {
    static const std::array<char16_t, 256> kUnicode = [] {
        std::array<char16_t, 256> table{};
        for (std::size_t byte = 0; byte < table.size(); ++byte)
            table[byte] = static_cast<char16_t>(zelmara::cp1251ToUnicode(static_cast<unsigned char>(byte)));
        return table;
    }();
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : bytes)
        *out++ = kUnicode[static_cast<unsigned char>(byte)];
    return text;
}

std::string toCp1251WithCharRefs(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return zelmara::utf8ToCp1251WithCharRefs(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::optional<std::string> toCp1251(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    auto converted =
        zelmara::utf8ToCp1251(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!converted.ok())
        return std::nullopt;
    return std::move(converted.bytes);
}
