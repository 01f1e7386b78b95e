/*
 * Tests the clipboard wrapper against the system clipboard. copyText replaces what the clipboard
 * held with the Unicode text, a CP1251 byte form that ends in a zero and uses character references
 * where CP1251 has no byte, and a four-byte locale id. The static clipboardData builds such data
 * for a given locale without using the clipboard, text() reads plain text back, and
 * windowsLocaleId maps Cyrillic-script locales to Windows ids with a Russian fallback.
 */
#include "article/QtEditorClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <memory>

class QtEditorClipboardTest : public QObject {
    Q_OBJECT
private slots:
    void copy_offersUnicodeCp1251AndLocale();
    void copy_replacesEarlierFormats();
    void copy_unmappableCharacterKeptInUnicodeAndReferencedInCp1251();
    void text_readsClipboardPlainText();
    void localeId_forCp1251Languages_data();
    void localeId_forCp1251Languages();
    void localeFormat_isLeastSignificantByteFirst();
};

void QtEditorClipboardTest::copy_offersUnicodeCp1251AndLocale() {
    QtEditorClipboard clipboard;
    const QString text = QString::fromUtf8("Вата\r\nи Pitta");
    clipboard.copyText(text);

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->text(), text);
    // The CP1251 form has one byte for each of the 13 characters, with the CR LF pair kept, and a
    // terminating zero, so 14 bytes in all.
    QCOMPARE(data->data(QtEditorClipboard::Cp1251Format), QByteArray("\xC2\xE0\xF2\xE0\r\n\xE8 Pitta\0", 14));
    // The expected id comes from the same mapping of the system locale, so the check holds on any
    // machine locale; it is laid out least significant byte first in four bytes, the upper two
    // zero.
    const quint32 id = windowsLocaleId(QLocale::system());
    QByteArray expectedLocale(4, '\0');
    expectedLocale[0] = static_cast<char>(id & 0xFF);
    expectedLocale[1] = static_cast<char>((id >> 8) & 0xFF);
    QCOMPARE(data->data(QtEditorClipboard::LocaleFormat), expectedLocale);
}

void QtEditorClipboardTest::copy_replacesEarlierFormats() {
    // Handed to the clipboard, which takes ownership of it.
    auto* earlier = new QMimeData;
    earlier->setHtml(QStringLiteral("<b>old</b>"));
    QGuiApplication::clipboard()->setMimeData(earlier);

    QtEditorClipboard().copyText(QStringLiteral("new"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(!data->hasHtml());
    QCOMPARE(data->text(), QStringLiteral("new"));
}

void QtEditorClipboardTest::copy_unmappableCharacterKeptInUnicodeAndReferencedInCp1251() {
    const QString text = QString::fromUtf8("a→b");
    std::unique_ptr<QMimeData> data(QtEditorClipboard::clipboardData(text, QLocale(QLocale::Russian)));
    QCOMPARE(data->text(), text);
    // The arrow has no CP1251 byte, so it is written as a decimal reference to its code point,
    // 8594: 1 + 7 + 1 bytes of text and a zero make 10.
    QCOMPARE(data->data(QtEditorClipboard::Cp1251Format), QByteArray("a&#8594;b\0", 10));
}

void QtEditorClipboardTest::text_readsClipboardPlainText() {
    QGuiApplication::clipboard()->setText(QString::fromUtf8("из буфера"));
    QCOMPARE(QtEditorClipboard().text(), QString::fromUtf8("из буфера"));
    QGuiApplication::clipboard()->clear();
    QCOMPARE(QtEditorClipboard().text(), QString());
}

void QtEditorClipboardTest::localeId_forCp1251Languages_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("Russian") << QStringLiteral("ru_RU") << 0x0419u;
    QTest::newRow("Ukrainian") << QStringLiteral("uk_UA") << 0x0422u;
    QTest::newRow("Belarusian") << QStringLiteral("be_BY") << 0x0423u;
    QTest::newRow("Bulgarian") << QStringLiteral("bg_BG") << 0x0402u;
    QTest::newRow("Serbian in Cyrillic") << QStringLiteral("sr_Cyrl_RS") << 0x0C1Au;
    // Serbian in Latin script, English and the C locale all get the Russian id of the first row.
    QTest::newRow("Serbian in Latin falls back") << QStringLiteral("sr_Latn_RS") << 0x0419u;
    QTest::newRow("Macedonian") << QStringLiteral("mk_MK") << 0x042Fu;
    QTest::newRow("English falls back") << QStringLiteral("en_US") << 0x0419u;
    QTest::newRow("C falls back") << QStringLiteral("C") << 0x0419u;
}

void QtEditorClipboardTest::localeId_forCp1251Languages() {
    QFETCH(QString, locale);
    QFETCH(quint32, expected);
    QCOMPARE(windowsLocaleId(QLocale(locale)), expected);
}

void QtEditorClipboardTest::localeFormat_isLeastSignificantByteFirst() {
    std::unique_ptr<QMimeData> data(
        QtEditorClipboard::clipboardData(QStringLiteral("x"), QLocale(QStringLiteral("sr_Cyrl_RS"))));
    QCOMPARE(data->data(QtEditorClipboard::LocaleFormat), QByteArray("\x1A\x0C\0\0", 4));
}

QTEST_MAIN(QtEditorClipboardTest)
#include "QtEditorClipboardTest.moc"
