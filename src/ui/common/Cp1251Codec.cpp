#include "Cp1251Codec.h"

#include "zelmara/data/Cp1251.h"

QString fromCp1251(std::string_view bytes) {
    const std::string utf8 = zelmara::cp1251ToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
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
