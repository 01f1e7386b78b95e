// The fast encoder gives the very bytes of the codec's own conversion.
#include "common/Cp1251Encoder.h"
#include "common/Cp1251Codec.h"

#include <QTest>

class Cp1251EncoderTest : public QObject {
    Q_OBJECT

private slots:
    // Every UTF-16 code unit from 0 to 0xFFFF except the 2048 surrogates, 63488 characters in one
    // string, must encode to exactly the bytes of the codec's conversion.
    void everyCharacterOfThePlane_encodesAsTheCodecDoes() {
        QString all;
        for (char32_t c = 0; c < 0x10000; ++c)
            if (!QChar::isSurrogate(c))
                all += QChar(static_cast<char16_t>(c));
        QCOMPARE(encodeCp1251WithCharRefs(all), toCp1251WithCharRefs(all));
    }

    // Cases: a valid pair, pairs at both ends of the surrogate ranges, a high half at the end, a
    // low half at the start, halves in the wrong order, and a high half before a pair.
    void surrogates_pairedOrNot_encodeAsTheCodecDoes() {
        const char16_t high = 0xD83D; // with 0xDE00: U+1F600
        const char16_t low = 0xDE00;
        const QString cases[] = {
            QString(QChar(high)) + QChar(low),
            QStringLiteral("a") + QChar(0xD800) + QChar(0xDC00) + QChar(0xDBFF) + QChar(0xDFFF) +
                QStringLiteral("я"),
            QStringLiteral("а") + QChar(high),
            QString(QChar(low)) + QStringLiteral("б"),
            QString(QChar(low)) + QChar(high),
            QString(QChar(high)) + QChar(high) + QChar(low),
        };
        for (const QString& text : cases)
            QCOMPARE(encodeCp1251WithCharRefs(text), toCp1251WithCharRefs(text));
    }

    void documentSeparators_becomeCrLf_asTheEditorGivesItsText() {
        const QString raw = QStringLiteral("строка") + QChar::ParagraphSeparator + QStringLiteral("вторая") +
                            QChar::LineSeparator + QStringLiteral("\nтретья\r") + QChar::ParagraphSeparator;
        // Separators become LF first and every LF then becomes CR LF, so the lone CR stays and the
        // CR before the last separator ends as CR CR LF.
        QString crLf = raw;
        crLf.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        crLf.replace(QChar::LineSeparator, QLatin1Char('\n'));
        crLf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        QCOMPARE(encodeCp1251WithCharRefs(raw, LineBreaks::CrLf), toCp1251WithCharRefs(crLf));
        // Without the line-break option the separators reach the encoding unchanged.
        QCOMPARE(encodeCp1251WithCharRefs(raw), toCp1251WithCharRefs(raw));
    }
};

QTEST_MAIN(Cp1251EncoderTest)
#include "Cp1251EncoderTest.moc"
