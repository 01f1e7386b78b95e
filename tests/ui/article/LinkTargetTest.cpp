// Where a link that is not an article link leads, by its address alone.
#include "article/LinkTarget.h"

#include <QTest>

using Kind = LinkTarget::Kind;

// Each row gives an address and an optional base, and the kind, file path, HTML flag and anchor
// resolveLinkTarget must produce.
class LinkTargetTest : public QObject {
    Q_OBJECT

private slots:
    void resolve_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("base"); // a local path; empty for none
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("filePath");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("anchor");
        const QString book = QStringLiteral("/book/");
        const QString none;
        // clang-format off
        QTest::newRow("empty") << "" << book << int(Kind::None) << none << false << none;
        // An address of spaces only gives Kind::None, like an empty one.
        QTest::newRow("blanks") << "  " << book << int(Kind::None) << none << false << none;
        QTest::newRow("anchor") << "#part" << book << int(Kind::Anchor) << none << false << "part";
        QTest::newRow("http") << "http://example.org/a?b=1" << book << int(Kind::WebAddress) << none << false << none;
        // Scheme and host may be in capitals; the address still counts as a web address.
        QTest::newRow("https, capitals") << "HTTPS://Example.org/" << book << int(Kind::WebAddress) << none << false << none;
        // mailto counts as a web address and needs no base.
        QTest::newRow("mailto") << "mailto:someone@example.org" << none << int(Kind::WebAddress) << none << false << none;
        QTest::newRow("ftp") << "ftp://example.org/f.txt" << book << int(Kind::Unsupported) << none << false << none;
        QTest::newRow("script") << "javascript:alert(1)" << book << int(Kind::Unsupported) << none << false << none;
        QTest::newRow("unknown scheme") << "zelmara-run:ls" << book << int(Kind::Unsupported) << none << false << none;
        // Only the exact page about:blank, in any case, is a blank page; any other about address
        // is unsupported.
        QTest::newRow("about:blank") << "about:blank" << book << int(Kind::BlankPage) << none << false << none;
        QTest::newRow("about:blank, capitals") << "ABOUT:Blank" << book << int(Kind::BlankPage) << none << false << none;
        QTest::newRow("other about") << "about:config" << book << int(Kind::Unsupported) << none << false << none;
        // A file URL is a local page only for the suffixes html, htm and txt in any case; html and
        // htm set the HTML flag, txt does not. A fragment becomes the anchor and is cut from the
        // path.
        QTest::newRow("file, HTML") << "file:///tmp/x/page.html" << none << int(Kind::LocalPage) << "/tmp/x/page.html" << true << none;
        QTest::newRow("file, htm") << "file:///tmp/x/page.HTM" << none << int(Kind::LocalPage) << "/tmp/x/page.HTM" << true << none;
        QTest::newRow("file, text") << "file:///tmp/x/notes.TXT" << none << int(Kind::LocalPage) << "/tmp/x/notes.TXT" << false << none;
        QTest::newRow("file with a place") << "file:///tmp/x/page.html#sec" << none << int(Kind::LocalPage) << "/tmp/x/page.html" << true << "sec";
        // Any other suffix, no suffix at all, or a file URL with a relative path is unsupported.
        QTest::newRow("file, a program") << "file:///tmp/x/setup.sh" << none << int(Kind::Unsupported) << none << false << none;
        QTest::newRow("file, no suffix") << "file:///etc/passwd" << none << int(Kind::Unsupported) << none << false << none;
        QTest::newRow("file, relative path") << "file:notes.txt" << book << int(Kind::Unsupported) << none << false << none;
        // A relative address is resolved against the base folder; "../" climbs out of it, a file
        // base stands for its own folder, and %20 is decoded to a space.
        QTest::newRow("relative") << "notes.txt" << book << int(Kind::LocalPage) << "/book/notes.txt" << false << none;
        QTest::newRow("relative, subfolder") << "sub/page.htm" << book << int(Kind::LocalPage) << "/book/sub/page.htm" << true << none;
        QTest::newRow("relative, up") << "../up.html" << book << int(Kind::LocalPage) << "/up.html" << true << none;
        QTest::newRow("relative to a local page") << "other.html#a" << "/book/sub/page.html" << int(Kind::LocalPage) << "/book/sub/other.html" << true << "a";
        QTest::newRow("relative, escaped space") << "my%20notes.txt" << book << int(Kind::LocalPage) << "/book/my notes.txt" << false << none;
        QTest::newRow("relative, Cyrillic") << "заметки.txt" << book << int(Kind::LocalPage) << "/book/заметки.txt" << false << none;
        // Without a base a relative address cannot be resolved and is unsupported, as are non-page
        // suffixes and Windows drive paths.
        QTest::newRow("relative, no folder") << "notes.txt" << none << int(Kind::Unsupported) << none << false << none;
        QTest::newRow("relative, a program") << "run.exe" << book << int(Kind::Unsupported) << none << false << none;
        QTest::newRow("drive letter") << "C:\\notes.txt" << book << int(Kind::Unsupported) << none << false << none;
        // clang-format on
    }
    void resolve() {
        QFETCH(QString, address);
        QFETCH(QString, base);
        QFETCH(int, kind);
        QFETCH(QString, filePath);
        QFETCH(bool, html);
        QFETCH(QString, anchor);
        // An empty base becomes an empty QUrl, otherwise a file URL for the local path.
        const LinkTarget target =
            resolveLinkTarget(address, base.isEmpty() ? QUrl() : QUrl::fromLocalFile(base));
        QCOMPARE(int(target.kind), kind);
        QCOMPARE(target.filePath, filePath);
        QCOMPARE(target.isHtml, html);
        QCOMPARE(target.anchor, anchor);
        // The URL is compared only for web addresses; for other kinds it is not checked.
        if (target.kind == Kind::WebAddress)
            QCOMPARE(target.url, QUrl(address));
    }
};

QTEST_MAIN(LinkTargetTest)
#include "LinkTargetTest.moc"
