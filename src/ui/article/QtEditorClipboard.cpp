#include "QtEditorClipboard.h"

#include "common/Cp1251Codec.h"

#include "zelmara/data/Error.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <array>

namespace {

constexpr quint32 RussianLocaleId = 0x0419;

QByteArray cp1251WithZero(const QString& text) {
    // Characters the code page lacks become character references, so the receiver still sees them.
    const std::string bytes = toCp1251WithCharRefs(text);
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    data.append('\0');
    return data;
}

QByteArray littleEndian(quint32 value) {
    QByteArray data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return data;
}

} // namespace

quint32 windowsLocaleId(const QLocale& locale) {
    struct Mapping {
        QLocale::Language language;
        quint32 id;
    };
    static constexpr std::array<Mapping, 5> mappings{{
        {QLocale::Russian, 0x0419},
        {QLocale::Ukrainian, 0x0422},
        {QLocale::Belarusian, 0x0423},
        {QLocale::Bulgarian, 0x0402},
        {QLocale::Macedonian, 0x042F},
    }};
    if (locale.language() == QLocale::Serbian)
        return locale.script() == QLocale::CyrillicScript ? 0x0C1A : RussianLocaleId;
    for (const Mapping& m : mappings) {
        if (m.language == locale.language())
            return m.id;
    }
    return RussianLocaleId;
}

QMimeData* QtEditorClipboard::clipboardData(const QString& text, const QLocale& locale) {
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(Cp1251Format, cp1251WithZero(text));
    data->setData(LocaleFormat, littleEndian(windowsLocaleId(locale)));
    return data;
}

void QtEditorClipboard::copyText(const QString& text) {
    // Qt reports no refusal of a write; the only failure it lets us see is having no clipboard at all.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw zelmara::Error("Cannot open clipboard");
    // setMimeData replaces every format the clipboard held before.
    clipboard->setMimeData(clipboardData(text, QLocale::system()));
}

QString QtEditorClipboard::text() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}
