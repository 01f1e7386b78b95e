/*
 * Table-driven check of findForward: given the document's lines, a start line and column and a
 * search text, it returns the position of the first match at or after the start, or nothing. The
 * rows pin down that only ASCII letters fold case, that a match never spans two lines, that the
 * start column limits only the start line, and that empty search text or an empty document finds
 * nothing.
 */
#include "article/TextFinder.h"

#include <QTest>

// Lets std::optional<TextPosition> serve as a QTest data column.
Q_DECLARE_METATYPE(std::optional<TextPosition>)

class TextFinderTest : public QObject {
    Q_OBJECT
private slots:
    void findsFirstMatchAtOrAfterStart_data();
    void findsFirstMatchAtOrAfterStart();
};

void TextFinderTest::findsFirstMatchAtOrAfterStart_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<TextPosition>>("expected");
    const auto at = [](int line, int column) {
        return std::optional<TextPosition>(TextPosition{line, column});
    };
    // An empty optional: the row expects no match.
    const std::optional<TextPosition> none;
    const auto lines = [](std::initializer_list<const char*> utf8) {
        QStringList result;
        for (const char* l : utf8)
            result << QString::fromUtf8(l);
        return result;
    };
    const auto s = [](const char* utf8) { return QString::fromUtf8(utf8); };

    QTest::newRow("match at the start point") << lines({"xxabc"}) << 0 << 2 << s("abc") << at(0, 2);
    QTest::newRow("first of several in a line") << lines({"abc abc"}) << 0 << 0 << s("abc") << at(0, 0);
    // Starting at column 1 of "abc abc" skips the match at 0, so the next one, at column 4, is
    // found.
    QTest::newRow("next after the start point") << lines({"abc abc"}) << 0 << 1 << s("abc") << at(0, 4);
    QTest::newRow("latin capitals match small letters") << lines({"x ABC"}) << 0 << 0 << s("abc") << at(0, 2);
    QTest::newRow("latin mixed case both ways") << lines({"x aBc"}) << 0 << 0 << s("AbC") << at(0, 2);
    QTest::newRow("cyrillic capital is not folded") << lines({"Привет"}) << 0 << 0 << s("привет") << none;
    QTest::newRow("cyrillic exact match") << lines({"Привет привет"}) << 0 << 0 << s("привет") << at(0, 7);
    QTest::newRow("accented latin is not folded") << lines({"Äpfel"}) << 0 << 0 << s("äpfel") << none;
    QTest::newRow("brackets are not letters") << lines({"{x}"}) << 0 << 0 << s("[X]") << none;
    QTest::newRow("later line searched from its start")
        << lines({"abc", "zabc"}) << 0 << 1 << s("abc") << at(1, 1);
    QTest::newRow("earlier in the start line is not found") << lines({"abc x"}) << 0 << 1 << s("abc") << none;
    QTest::newRow("earlier lines are not searched") << lines({"abc", "x"}) << 1 << 0 << s("abc") << none;
    QTest::newRow("never across a line break") << lines({"ab", "cd"}) << 0 << 0 << s("bc") << none;
    QTest::newRow("search text with a line break") << lines({"ab", "cd"}) << 0 << 0 << s("b\r\nc") << none;
    // Column 9 lies past the end of "abc", so nothing is found there and the search goes on at
    // column 0 of the next line.
    QTest::newRow("start past the line's end") << lines({"abc", "abc"}) << 0 << 9 << s("abc") << at(1, 0);
    QTest::newRow("empty search text searches nothing") << lines({"abc"}) << 0 << 0 << QString() << none;
    QTest::newRow("empty document") << QStringList() << 0 << 0 << s("a") << none;
}

void TextFinderTest::findsFirstMatchAtOrAfterStart() {
    QFETCH(QStringList, lines);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(std::optional<TextPosition>, expected);
    const auto found = findForward(lines, {line, column}, text);
    // Presence is compared first; a failed QCOMPARE returns from the test, so found is
    // dereferenced only when both hold a position.
    QCOMPARE(found.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(found->line, expected->line);
        QCOMPARE(found->column, expected->column);
    }
}

QTEST_APPLESS_MAIN(TextFinderTest)
#include "TextFinderTest.moc"
