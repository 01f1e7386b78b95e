// Local pages as the article panel reads them: the character set worked out, and the reasons a file
// cannot be shown.
#include "article/LocalPage.h"
#include "common/Cp1251Codec.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Contains non-ASCII letters, so each encoding below gives different bytes.
const QString kGreeting = QStringLiteral("Привет, Зелмара");

QByteArray cp1251(const QString& text) {
    return QByteArray::fromStdString(toCp1251(text).value());
}

// The bytes FF FE come first, then the string's UTF-16 code units at two bytes each.
QByteArray utf16WithMark(const QString& text) {
    QByteArray bytes("\xff\xfe", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// Builds a page whose meta tag declares the given character set, with the greeting as body.
QString htmlWithCharset(const char* charset) {
    return QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\">"
                          "</head><body>%2</body></html>")
        .arg(QLatin1String(charset), kGreeting);
}

} // namespace

class LocalPageTest : public QObject {
    Q_OBJECT

private slots:
    void decode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("expected");
        const QString page = htmlWithCharset("windows-1251");
        QTest::newRow("text, UTF-8") << kGreeting.toUtf8() << false << kGreeting;
        QTest::newRow("text, windows-1251") << cp1251(kGreeting) << false << kGreeting;
        QTest::newRow("text, UTF-8 with mark")
            << QByteArray("\xef\xbb\xbf") + kGreeting.toUtf8() << false << kGreeting;
        QTest::newRow("text, UTF-16 with mark") << utf16WithMark(kGreeting) << false << kGreeting;
        // Each row gives raw bytes, whether they are read as HTML, and the text expected after
        // decoding.
        QTest::newRow("HTML, windows-1251 declared") << cp1251(page) << true << page;
        QTest::newRow("HTML, UTF-8 declared")
            << htmlWithCharset("utf-8").toUtf8() << true << htmlWithCharset("utf-8");
        // The page declares UTF-8 but its bytes are windows-1251; the expected text shows the
        // bytes are still decoded correctly.
        QTest::newRow("HTML, UTF-8 declared, windows-1251 bytes")
            << cp1251(htmlWithCharset("utf-8")) << true << htmlWithCharset("utf-8");
        // With no declaration and no byte order mark, both encodings must still decode to the
        // greeting.
        QTest::newRow("HTML, nothing declared, UTF-8") << kGreeting.toUtf8() << true << kGreeting;
        QTest::newRow("HTML, nothing declared, windows-1251") << cp1251(kGreeting) << true << kGreeting;
    }
    void decode() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, html);
        QFETCH(QString, expected);
        QCOMPARE(decodePageBytes(bytes, html), expected);
    }

    void read_fileOrTheReasonItCannotBe() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir folder(dir.path());
        QFile file(folder.filePath(QStringLiteral("notes.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(cp1251(kGreeting));
        file.close();
        // A folder with an HTML name must still be refused.
        QVERIFY(folder.mkdir(QStringLiteral("pages.html")));
        const QString fifo = folder.filePath(QStringLiteral("pipe.txt"));
        // A named pipe is neither a regular file nor a folder, as is /dev/zero.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

        const LocalPage notes = readLocalPage(file.fileName(), false);
        QCOMPARE(notes.text, kGreeting);
        QVERIFY(notes.error.isEmpty());
        QCOMPARE(readLocalPage(folder.filePath(QStringLiteral("missing.txt")), false).error,
                 QStringLiteral("файл не найден"));
        QCOMPARE(readLocalPage(folder.filePath(QStringLiteral("pages.html")), true).error,
                 QStringLiteral("это папка, а не файл"));
        QCOMPARE(readLocalPage(fifo, false).error, QStringLiteral("это не обычный файл"));
        QCOMPARE(readLocalPage(QStringLiteral("/dev/zero"), false).error,
                 QStringLiteral("это не обычный файл"));
        // The root user can read a file regardless of its permissions, so this check runs only for
        // others.
        if (geteuid() != 0) {
            // Leaves only the owner's write permission, so the file can no longer be read.
            QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
            QCOMPARE(readLocalPage(file.fileName(), false).error, QStringLiteral("файл не читается"));
        }
    }
};

QTEST_MAIN(LocalPageTest)
#include "LocalPageTest.moc"
