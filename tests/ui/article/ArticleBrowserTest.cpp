// The browser announces every link the user follows, with the href as the page wrote it; links that
// are not article links open where they can, and say why where they cannot.
#include "article/ArticleBrowser.h"
#include "common/Cp1251Codec.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <sys/stat.h>

namespace {

// The text is written as CP1251 bytes, the encoding showPage is given throughout this file;
// value() needs text that CP1251 can encode.
void writeFile(const QString& path, const QString& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(toCp1251(text).value()));
}

// Makes a named pipe with owner read and write only. Opening a pipe for reading waits for a
// writer, so it stands for a file that would hang whatever reads it.
void makeFifo(const QString& path) {
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

// A file of `size` bytes that takes no room on disk.
void makeSparse(const QString& path, qint64 size) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
}

// With depth 2 and "x" this gives "<div><div>x</div></div>"; the text sits under depth levels of
// nesting.
std::string nestedDivs(int depth, const char* inside) {
    std::string html;
    for (int i = 0; i < depth; ++i)
        html += "<div>";
    html += inside;
    for (int i = 0; i < depth; ++i)
        html += "</div>";
    return html;
}

// The notice expected at the start of a page whose nesting was taken out.
const QString kTooDeep = QStringLiteral("Разметка страницы вложена слишком глубоко");

} // namespace

// Each test drives an ArticleBrowser alone, with no main window. Pages are handed in as CP1251
// bytes, and links are either clicked, for real mouse handling, or followed through followLink().
class ArticleBrowserTest : public QObject {
    Q_OBJECT

private slots:
    // The page comes out as plain text with the markup applied, on a white base, and a link keeps
    // the anchor format but is drawn in black.
    void showPage_rendersPageBlackOnWhite() {
        ArticleBrowser browser;
        browser.showPage(toCp1251(QStringLiteral("<b>Жирный</b> <a href=\"tree1\">ссылка</a>")).value());
        QCOMPARE(browser.toPlainText().trimmed(), QStringLiteral("Жирный ссылка"));
        QCOMPARE(browser.palette().color(QPalette::Base), QColor(Qt::white));
        const QTextCursor c = browser.document()->find(QStringLiteral("ссылка"));
        QVERIFY(c.charFormat().isAnchor());
        QCOMPARE(c.charFormat().foreground().color(), QColor(Qt::black));
    }

    // Each href must reach beforeNavigate exactly as written: the "about:blank" prefix stays,
    // "%20" stays undecoded, and the control character stays in place.
    void clickOnLink_announcesRawHref_data() {
        QTest::addColumn<QString>("href");
        QTest::newRow("article link") << QStringLiteral("tree3");
        QTest::newRow("behind about:blank") << QStringLiteral("about:blankTree3");
        QTest::newRow("escape left as written") << QStringLiteral("tree%20x");
        QTest::newRow("control character kept") << QStringLiteral("tree2\x01junk");
    }
    // The handler records the address and cancels, so the click causes no navigation and only the
    // announcement is checked.
    void clickOnLink_announcesRawHref() {
        QFETCH(QString, href);
        ArticleBrowser browser;
        browser.resize(300, 200);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QString body = QStringLiteral("<a href=\"%1\">link</a>").arg(href);
        browser.showPage(toCp1251(body).value());

        QStringList announced;
        connect(&browser, &ArticleBrowser::beforeNavigate, this, [&](const QString& address, bool* cancel) {
            announced.append(address);
            *cancel = true;
        });
        QTextCursor c(browser.document());
        // After one character the cursor sits inside "link", so the centre of its rectangle is a
        // point on the link text.
        c.movePosition(QTextCursor::NextCharacter);
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.cursorRect(c).center());
        QCOMPARE(announced, QStringList{href});
    }

    // 200 characters, a break and paragraphs make the content taller than the 100-pixel view. No
    // handler cancels "#end", so the browser announces it once and then scrolls down to the
    // anchor.
    void sameTabAnchor_scrollsWhenNotCancelled() {
        ArticleBrowser browser;
        browser.resize(300, 100);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        browser.showPage(
            std::string(200, 'x').append("<br>").append(std::string(2000, ' ')) +
            "<p>a</p><p>b</p><p>c</p><p>d</p><p>e</p><p>f</p><p>g</p><p>h</p><a name=\"end\">end</a>");
        QSignalSpy announced(&browser, &ArticleBrowser::beforeNavigate);
        QCOMPARE(browser.verticalScrollBar()->value(), 0);
        browser.followLink(QStringLiteral("#end"));
        QCOMPARE(announced.count(), 1);
        QVERIFY(browser.verticalScrollBar()->value() > 0);
    }

    // Each link followed from an article page of a book whose folder holds notes.txt and
    // pages/page.html; "{book}" stands for that folder. An empty message means none.
    void otherLink_opensWhereItCan_saysWhyWhereItCannot_data() {
        // Rows cover web and mail addresses passed to the desktop, local text and HTML files
        // opened in place, and refusals with their messages, down to a sparse 100 GB page and a
        // pipe.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("desktopTakesIt");
        // A text file is shown literally, so "<b>" stays as text, while an HTML page is rendered.
        QTest::addColumn<QString>("page"); // the text on display afterwards
        QTest::addColumn<QString>("handedOn");
        QTest::addColumn<QString>("message");
        const QString article = QStringLiteral("Статья");
        const QString none;
        QTest::newRow("web address, handed to the desktop")
            << "https://example.org/a" << true << article << "https://example.org/a" << none;
        QTest::newRow("mail address, handed to the desktop")
            << "mailto:a@example.org" << true << article << "mailto:a@example.org" << none;
        QTest::newRow("web address, nothing to open it")
            << "http://example.org/" << false << article << "http://example.org/"
            << "Не удалось открыть «http://example.org/»: в системе не найдена программа для таких адресов.";
        QTest::newRow("text file beside the book")
            << "notes.txt" << true << "Заметки <b>как есть</b>" << none << none;
        QTest::newRow("HTML page by its file address")
            << "file://{book}/pages/page.html" << true << "Страница" << none << none;
        QTest::newRow("missing file") << "gone.txt" << true << article << none
                                      << "Не удалось открыть «gone.txt» ({book}/gone.txt): файл не найден.";
        QTest::newRow("a program")
            << "file://{book}/setup.sh" << true << article << none
            << "Не удалось открыть «file://{book}/setup.sh»: по ссылкам открываются только "
               "веб-адреса, страницы HTML и текстовые файлы.";
        QTest::newRow("script") << "javascript:alert(1)" << true << article << none
                                << "Не удалось открыть «javascript:alert(1)»: по ссылкам открываются только "
                                   "веб-адреса, страницы HTML и текстовые файлы.";
        // about:blank is not refused and leaves an empty page.
        QTest::newRow("blank page") << "about:blank" << true << "" << none << none;
        // 100 << 30 bytes is 100 × 1024 MiB, the 102400 МБ the message quotes, far over the 32 МБ
        // limit.
        QTest::newRow("page of 100 GB") << "huge.html" << true << article << none
                                        << "Не удалось открыть «huge.html» ({book}/huge.html): файл слишком "
                                           "велик (102400 МБ), страницы открываются размером до 32 МБ.";
        QTest::newRow("pipe named as a page")
            << "pipe.html" << true << article << none
            << "Не удалось открыть «pipe.html» ({book}/pipe.html): это не обычный файл.";
    }
    // Builds the book folder, puts its real path into the address and the expected message, then
    // follows the link from an article page. The fake web opener records each URL and answers
    // desktopTakesIt. Every cannotOpen message is collected, so a row must produce exactly the
    // message it names, or none.
    void otherLink_opensWhereItCan_saysWhyWhereItCannot() {
        QFETCH(QString, address);
        QFETCH(bool, desktopTakesIt);
        QFETCH(QString, page);
        QFETCH(QString, handedOn);
        QFETCH(QString, message);
        QTemporaryDir book;
        QVERIFY(book.isValid());
        const QDir folder(book.path());
        writeFile(folder.filePath(QStringLiteral("notes.txt")), QStringLiteral("Заметки <b>как есть</b>"));
        QVERIFY(folder.mkdir(QStringLiteral("pages")));
        writeFile(folder.filePath(QStringLiteral("pages/page.html")), QStringLiteral("<p>Страница</p>"));
        writeFile(folder.filePath(QStringLiteral("setup.sh")), QStringLiteral("echo"));
        makeSparse(folder.filePath(QStringLiteral("huge.html")), 100LL << 30);
        makeFifo(folder.filePath(QStringLiteral("pipe.html")));
        address.replace(QStringLiteral("{book}"), book.path());
        message.replace(QStringLiteral("{book}"), book.path());

        ArticleBrowser browser;
        browser.setLinkFolder(book.path());
        QStringList opened;
        browser.setWebOpener([&](const QUrl& url) {
            opened.append(url.toString());
            return desktopTakesIt;
        });
        QStringList messages;
        connect(&browser, &ArticleBrowser::cannotOpen, this, [&](const QString& m) { messages.append(m); });
        browser.showPage(toCp1251(QStringLiteral("Статья")).value());

        browser.followLink(address);
        QCOMPARE(browser.toPlainText().trimmed(), page);
        // A web address is handed on even when the desktop then refuses it; local files never
        // reach the opener.
        QCOMPARE(opened, handedOn.isEmpty() ? QStringList() : QStringList{handedOn});
        QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // A local page's own links start from its folder; the next article page brings the book's back.
    void localPage_linksFromItsOwnFolder_untilTheNextArticle() {
        // Relative links resolve against the folder of the local page on display. Once an article
        // page is shown again, they resolve against the book folder set by setLinkFolder.
        QTemporaryDir book;
        QVERIFY(book.isValid());
        const QDir folder(book.path());
        QVERIFY(folder.mkdir(QStringLiteral("pages")));
        writeFile(folder.filePath(QStringLiteral("pages/page.html")),
                  QStringLiteral("<a href=\"next.txt\">Дальше</a>"));
        writeFile(folder.filePath(QStringLiteral("pages/next.txt")), QStringLiteral("Рядом со страницей"));
        writeFile(folder.filePath(QStringLiteral("next.txt")), QStringLiteral("Рядом с книгой"));
        ArticleBrowser browser;
        browser.setLinkFolder(book.path());

        browser.followLink(QStringLiteral("pages/page.html"));
        // A click on the link leaves the caret in it; the text that follows is not part of the link.
        QTextCursor inLink(browser.document());
        inLink.movePosition(QTextCursor::NextCharacter);
        browser.setTextCursor(inLink);
        browser.followLink(QStringLiteral("next.txt"));
        QCOMPARE(browser.toPlainText(), QStringLiteral("Рядом со страницей"));
        QTextCursor first(browser.document());
        first.movePosition(QTextCursor::NextCharacter);
        // The first character of the new page has neither anchor nor underline format, so nothing
        // of the link the caret sat in carries over.
        QVERIFY(!first.charFormat().isAnchor());
        QVERIFY(!first.charFormat().fontUnderline());

        // Showing an article page is what brings relative links back to the book folder.
        browser.showPage(toCp1251(QStringLiteral("Статья")).value());
        QCOMPARE(browser.toPlainText().trimmed(), QStringLiteral("Статья"));
        browser.followLink(QStringLiteral("next.txt"));
        QCOMPARE(browser.toPlainText(), QStringLiteral("Рядом с книгой"));
    }

    // Showing the page on display again looks as loading it afresh does: at its top, nothing selected.
    void samePageAgain_showsItFromTheTop() {
        ArticleBrowser browser;
        browser.resize(300, 100);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        std::string body;
        for (int i = 0; i < 50; ++i)
            body += "<p>line " + std::to_string(i) + "</p>";
        browser.showPages({"<p>first</p>", body});
        const QString page = browser.toPlainText();
        QVERIFY(page.startsWith(QStringLiteral("line 0")));
        browser.verticalScrollBar()->setValue(browser.verticalScrollBar()->maximum());
        QTextCursor selection(browser.document());
        selection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        browser.setTextCursor(selection);

        browser.showPages({"<p>first</p>", body});
        QCOMPARE(browser.toPlainText(), page);
        QCOMPARE(browser.verticalScrollBar()->value(), 0);
        QVERIFY(!browser.textCursor().hasSelection());
    }

    // Long pages come in documents of their own: one after another, between short ones, each is shown
    // whole in the browser's font, and the font the reader zooms to reaches the page on display.
    void longPages_betweenShortOnes_eachShownWholeInTheBrowsersFont() {
        // Each long body of 20,000 breaks is followed by another long one or a short one. Every
        // page must start with its own text, take the browser's current font and keep the black
        // link style. Raising the pixel size by one each round means each page is shown under a
        // font that differs from the previous page's.
        ArticleBrowser browser;
        browser.resize(300, 200);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        const auto longBody = [](const char* first) {
            std::string body = first;
            for (int i = 0; i < 20'000; ++i)
                body += "<br>line";
            return body;
        };
        QFont large = browser.font();
        large.setPixelSize(30);
        for (const std::string& body : {longBody("first"), std::string("short"), longBody("second"),
                                        longBody("third"), std::string("short again")}) {
            browser.showPage(body);
            browser.viewport()->repaint();
            QCOMPARE(browser.toPlainText().left(5), QString::fromStdString(body).left(5));
            QCOMPARE(browser.document()->defaultFont(), browser.font());
            QCOMPARE(browser.document()->defaultStyleSheet(), QStringLiteral("a { color: #000000; }"));
            browser.setFont(large);
            // The zoom must reach the document already on display, not only the next page.
            QCOMPARE(browser.document()->defaultFont().pixelSize(), large.pixelSize());
            large.setPixelSize(large.pixelSize() + 1);
        }
    }

    // A long article shows its start at once and the whole page a moment later, where the reader
    // scrolled to; a page shown meanwhile is never replaced by the one read too late.
    void longArticle_startAtOnce_thenTheWholePage_unlessAnotherCameMeanwhile() {
        // 40,000 lines go in at once. The first display holds more than 100 lines but fewer than
        // 10,000. The full document, with more than 40,000 blocks, arrives later and keeps the
        // reader's scroll position of 50.
        ArticleBrowser browser;
        browser.resize(300, 200);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        std::string body;
        for (int i = 0; i < 40'000; ++i)
            body += "line " + std::to_string(i) + "<br>";

        browser.showPage(body);
        const qsizetype startLines = browser.toPlainText().count(QLatin1Char('\n'));
        QVERIFY2(startLines > 100 && startLines < 10'000, qPrintable(QString::number(startLines)));
        QVERIFY(browser.document()->blockCount() < 40'000);
        QVERIFY(browser.toPlainText().startsWith(QStringLiteral("line 0\nline 1\n")));
        browser.verticalScrollBar()->setValue(50);
        QTRY_VERIFY(browser.document()->blockCount() > 40'000);
        QVERIFY(browser.toPlainText().contains(QStringLiteral("line 39999")));
        QCOMPARE(browser.verticalScrollBar()->value(), 50);
        // The whole page counts as the page on display: shown again, it is only scrolled to its top.
        QTextDocument* whole = browser.document();
        // The same body counts as the page on display, so the document object is kept and only the
        // scroll position returns to 0.
        browser.showPages({body});
        QCOMPARE(browser.document(), whole);
        QCOMPARE(browser.verticalScrollBar()->value(), 0);

        browser.showPage("<p>first</p>");
        // A long page sandwiched between two short ones. After 1.5 seconds the short page is still
        // on display, so the long page's late full document was dropped.
        browser.showPage(body);
        browser.showPage("<p>short</p>");
        QTest::qWait(1500);
        QCOMPARE(browser.toPlainText().trimmed(), QStringLiteral("short"));
    }

    // An image the page cannot have is drawn as the missing image's placeholder, at once and without
    // reading more than an image's worth; the page around it is shown.
    void image_loadsOnlyFromARegularFileOfAnImagesSize_data() {
        // Rows pair each source with whether the 4×3 picture is loaded, and whether ten thousand
        // padding lines push the page into a long page.
        QTest::addColumn<QString>("source"); // "{dir}" stands for a folder holding the files below
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("longPage"); // read into a document of its own, its paragraph broken
        QTest::newRow("picture") << "file://{dir}/picture.png" << true << false;
        QTest::newRow("endless device") << "file:///dev/zero" << false << false;
        QTest::newRow("pipe") << "file://{dir}/pipe.png" << false << false;
        QTest::newRow("pipe by its path") << "{dir}/pipe.png" << false << false;
        QTest::newRow("folder") << "file://{dir}" << false << false;
        QTest::newRow("100 MB") << "file://{dir}/huge.png" << false << false;
        QTest::newRow("missing") << "file://{dir}/gone.png" << false << false;
        QTest::newRow("picture in a long page") << "file://{dir}/picture.png" << true << true;
        QTest::newRow("pipe in a long page") << "file://{dir}/pipe.png" << false << true;
        QTest::newRow("100 MB in a long page") << "file://{dir}/huge.png" << false << true;
    }
    void image_loadsOnlyFromARegularFileOfAnImagesSize() {
        QFETCH(QString, source);
        QFETCH(bool, loads);
        QFETCH(bool, longPage);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir folder(dir.path());
        // A real 4×3 picture, a pipe, and a sparse file of 100 << 20 bytes, or 100 MiB, stand side
        // by side in one folder.
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(folder.filePath(QStringLiteral("picture.png"))));
        makeFifo(folder.filePath(QStringLiteral("pipe.png")));
        makeSparse(folder.filePath(QStringLiteral("huge.png")), 100LL << 20);
        source.replace(QStringLiteral("{dir}"), dir.path());

        ArticleBrowser browser;
        browser.resize(300, 200);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        // The padding makes the page long enough to be read into a document of its own, which the
        // blockCount check below depends on.
        const QString padding = longPage ? QStringLiteral("<br>строка").repeated(10'000) : QString();
        browser.showPage(toCp1251(QStringLiteral("до <img src=\"%1\"> после").arg(source) + padding).value());
        browser.viewport()->repaint();

        // Removing the image's object character and collapsing whitespace leaves "до после"
        // followed by each padding line as " строка", so the surrounding text is complete whether
        // the image loaded or not.
        QCOMPARE(browser.toPlainText().remove(QChar::ObjectReplacementCharacter).simplified(),
                 (QStringLiteral("до после") +
                  QString(padding).replace(QStringLiteral("<br>"), QStringLiteral(" "))));
        QCOMPARE(browser.document()->blockCount() > 1, longPage);
        // The document's resource may come back as raw bytes, a pixmap or an image, so each form
        // is measured. Only a loaded picture measures 4×3, and the placeholder still has a
        // non-empty size.
        const QVariant image = browser.document()->resource(QTextDocument::ImageResource, QUrl(source));
        const QSize size = image.typeId() == QMetaType::QByteArray
                               ? QImage::fromData(image.toByteArray()).size()
                               : (image.typeId() == QMetaType::QPixmap ? image.value<QPixmap>().size()
                                                                       : image.value<QImage>().size());
        QCOMPARE(size == QSize(4, 3), loads);
        QVERIFY(!size.isEmpty());
    }

    // A local page's style sheet is read as images are: a small regular file applies, anything that could
    // block or exhaust memory is left unread and the page is shown without it.
    void styleSheet_appliesOnlyFromASmallRegularFile_data() {
        // Rows reuse the picture rows' files: a small sheet, by URL and by plain path, against an
        // endless device, a pipe, a 100 MiB sparse file and a missing file.
        QTest::addColumn<QString>("source"); // "{dir}" stands for a folder holding the files below
        QTest::addColumn<bool>("applies");
        QTest::newRow("style sheet") << "file://{dir}/red.css" << true;
        QTest::newRow("style sheet by its path") << "{dir}/red.css" << true;
        QTest::newRow("endless device") << "file:///dev/zero" << false;
        QTest::newRow("pipe") << "file://{dir}/pipe.css" << false;
        QTest::newRow("100 MB") << "file://{dir}/huge.css" << false;
        QTest::newRow("missing") << "file://{dir}/gone.css" << false;
    }
    void styleSheet_appliesOnlyFromASmallRegularFile() {
        QFETCH(QString, source);
        QFETCH(bool, applies);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir folder(dir.path());
        writeFile(folder.filePath(QStringLiteral("red.css")), QStringLiteral("b { color: #ff0000; }"));
        makeFifo(folder.filePath(QStringLiteral("pipe.css")));
        makeSparse(folder.filePath(QStringLiteral("huge.css")), 100LL << 20);
        source.replace(QStringLiteral("{dir}"), dir.path());

        // The page links the sheet from its head. The page itself must still open, since find()
        // below needs the word.
        writeFile(folder.filePath(QStringLiteral("page.html")),
                  QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"></head>"
                                 "<body><b>слово</b></body></html>")
                      .arg(source));
        ArticleBrowser browser;
        browser.setLinkFolder(dir.path());
        browser.followLink(QStringLiteral("page.html"));
        const QTextCursor word = browser.document()->find(QStringLiteral("слово"));
        QVERIFY(!word.isNull());
        // The word turns red only when the sheet was read and applied.
        QCOMPARE(word.charFormat().foreground().color() == QColor(Qt::red), applies);
    }

    // Nesting the browser would take seconds to import is taken out, above a notice; the text stays.
    void deepPage_isShownFlattened_data() {
        // Depth 100 is shown as written; 5,000 and above are flattened. The linked-page row checks
        // that pages opened through a link are treated the same way.
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("asLocalPage");
        QTest::addColumn<bool>("flattened");
        QTest::newRow("article, 100 levels") << 100 << false << false;
        QTest::newRow("article, 5000 levels") << 5000 << false << true;
        QTest::newRow("article, a million levels") << 1'000'000 << false << true;
        QTest::newRow("linked page, 40000 levels") << 40'000 << true << true;
    }
    void deepPage_isShownFlattened() {
        QFETCH(int, depth);
        QFETCH(bool, asLocalPage);
        QFETCH(bool, flattened);
        QTemporaryDir book;
        QVERIFY(book.isValid());
        // Plain ASCII, so it is written as raw bytes without CP1251 conversion.
        const std::string html = nestedDivs(depth, "bottom");
        QFile page(QDir(book.path()).filePath(QStringLiteral("deep.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(html.data(), static_cast<qint64>(html.size()));
        page.close();

        ArticleBrowser browser;
        browser.setLinkFolder(book.path());
        browser.resize(300, 200);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        // A local page is reached by a real click on a link, so it goes through the path that
        // loads files from the link folder.
        if (asLocalPage) {
            browser.showPage("<a href=\"deep.html\">link</a>");
            QTextCursor c(browser.document());
            c.movePosition(QTextCursor::NextCharacter);
            QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.cursorRect(c).center());
        } else {
            browser.showPage(html);
        }
        browser.viewport()->repaint();

        const QString text = browser.toPlainText();
        QVERIFY(text.contains(QStringLiteral("bottom")));
        // Flattening keeps the text, including "bottom", and puts the notice first; an unflattened
        // page must not start with it.
        QCOMPARE(text.startsWith(kTooDeep), flattened);
    }

    // A page put into the browser by other means is replaced by the next one, even the one shown before.
    void pageAfterOtherContent_isLoadedAgain() {
        ArticleBrowser browser;
        browser.showPage("<p>article</p>");
        browser.setHtml(QStringLiteral("<p>something else</p>"));
        browser.showPages({"<p>article</p>"});
        QCOMPARE(browser.toPlainText().trimmed(), QStringLiteral("article"));
    }
};

// Builds main() for these tests; the moc include is needed for the Q_OBJECT class declared in this
// .cpp.
QTEST_MAIN(ArticleBrowserTest)
#include "ArticleBrowserTest.moc"
