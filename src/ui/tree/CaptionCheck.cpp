/*
 * Checks a node caption in three steps and stops at the first that fails: each code point must
 * have a windows-1251 byte, there must be no line break, and none of the data file's tag texts may
 * appear. A refusal carries an empty byte string and a message for the user; an accepted caption
 * carries its windows-1251 bytes and an empty message.
 */
#include "CaptionCheck.h"

#include "common/Cp1251Codec.h"
#include "zelmara/data/Cp1251.h"

#include <QList>

#include <array>

namespace {

// Every text the reader looks for: the item, caption and text tags and the two sections' tags.
constexpr std::array<const char*, 10> kTagTexts = {"<Item>", "</Item>", "<Caption>",  "</Caption>",
                                                   "<Text>", "</Text>", "<Morlenka>", "</Morlenka>",
                                                   "<Dorv>", "</Dorv>"};

} // namespace

CaptionCheck checkCaption(const QString& caption) {
    // Going by UCS-4 code points lets a character outside the BMP be checked and named in the
    // message as one character, not as two surrogate halves.
    for (const uint code : caption.toUcs4()) {
        const char32_t c = code;
        if (!zelmara::unicodeToCp1251(c))
            return {{},
                    QStringLiteral("Название ветви не может содержать символ «%1»: его нет в кодировке "
                                   "файла данных (windows-1251).")
                        .arg(QString::fromUcs4(&c, 1))};
    }
    if (caption.contains(QLatin1Char('\n')) || caption.contains(QLatin1Char('\r')))
        return {{}, QStringLiteral("Название ветви должно умещаться в одну строку.")};
    // The tag texts are matched case-sensitively, exactly as written in the table.
    for (const char* tag : kTagTexts) {
        if (caption.contains(QLatin1String(tag)))
            return {{},
                    QStringLiteral("Название ветви не может содержать «%1»: этим текстом в файле данных "
                                   "размечены статьи.")
                        .arg(QLatin1String(tag))};
    }
    return {toCp1251(caption).value(), {}};
}
