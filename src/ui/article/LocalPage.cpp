/*
 * Reads a local page through readLocalFile under the kLocalPageLimit cap, turns each read problem
 * into a message for the user, and decodes the bytes of a successful read through decodePageBytes.
 */
#include "LocalPage.h"

#include "LocalFile.h"
#include "common/Cp1251Codec.h"

#include <QStringDecoder>

#include <string_view>

namespace {

qint64 megabytes(qint64 bytes) {
    // Rounds up to whole mebibytes: 33,554,433 bytes, one past the limit, gives 33, while the
    // limit itself gives 32, so a refused file never shows a size within the limit.
    return (bytes + (1 << 20) - 1) >> 20;
}

} // namespace

LocalPage readLocalPage(const QString& path, bool html) {
    using Problem = LocalFile::Problem;
    LocalFile file = readLocalFile(path, kLocalPageLimit);
    switch (file.problem) {
    case Problem::None:
        return {.text = decodePageBytes(file.bytes, html)};
    case Problem::Missing:
        return {.error = QStringLiteral("файл не найден")};
    case Problem::Folder:
        return {.error = QStringLiteral("это папка, а не файл")};
    case Problem::NotRegular:
        // Devices and pipes could block the program or never end.
        return {.error = QStringLiteral("это не обычный файл")};
    case Problem::Unreadable:
        return {.error = QStringLiteral("файл не читается")};
    case Problem::TooLarge:
        return {.error = QStringLiteral("файл слишком велик (%1 МБ), страницы открываются размером до %2 МБ")
                             .arg(megabytes(file.size))
                             .arg(megabytes(kLocalPageLimit))};
    }
    return {};
}

QString decodePageBytes(const QByteArray& bytes, bool html) {
    if (const auto marked = QStringConverter::encodingForData(bytes))
        return QStringDecoder(*marked)(bytes);
    if (html) {
        // Without a declaration this gives UTF-8, which the check below covers.
        QStringDecoder declared = QStringDecoder::decoderForHtml(bytes);
        // A declared UTF-8 is not taken on trust here; it falls through to the strict UTF-8 check
        // below.
        if (declared.isValid() && std::string_view(declared.name()) != "UTF-8")
            return declared(bytes);
    }
    // Stateless, so hasError reflects only these bytes; any invalid sequence sends the whole file
    // to windows-1251.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return fromCp1251(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
