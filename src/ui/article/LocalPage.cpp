#include "LocalPage.h"

#include "common/Cp1251Codec.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <string_view>

LocalPage readLocalPage(const QString& path, bool html) {
    const QFileInfo info(path);
    if (!info.exists())
        return {.error = QStringLiteral("файл не найден")};
    if (info.isDir())
        return {.error = QStringLiteral("это папка, а не файл")};
    // Devices and pipes could block the program or never end.
    if (!info.isFile())
        return {.error = QStringLiteral("это не обычный файл")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {.error = QStringLiteral("файл не читается")};
    return {.text = decodePageBytes(file.readAll(), html)};
}

QString decodePageBytes(const QByteArray& bytes, bool html) {
    if (const auto marked = QStringConverter::encodingForData(bytes))
        return QStringDecoder(*marked)(bytes);
    if (html) {
        // Without a declaration this gives UTF-8, which the check below covers.
        QStringDecoder declared = QStringDecoder::decoderForHtml(bytes);
        if (declared.isValid() && std::string_view(declared.name()) != "UTF-8")
            return declared(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return fromCp1251(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
