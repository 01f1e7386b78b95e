// The browser announces every link the user follows, with the href as the page wrote it; links that
// are not article links open where they can, and say why where they cannot.
#include "article/ArticleBrowser.h"
#include "common/Cp1251Codec.h"

#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace {

void writeFile(const QString& path, const QString& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(toCp1251(text).value()));
}

} // namespace

class ArticleBrowserTest : public QObject {
    Q_OBJECT

private slots:
    void showPage_rendersPageBlackOnWhite() {
        ArticleBrowser browser;
        browser.showPage(toCp1251(QStringLiteral("<b>Жирный</b> <a href=\"tree1\">ссылка</a>")).value());
        QCOMPARE(browser.toPlainText().trimmed(), QStringLiteral("Жирный ссылка"));
        QCOMPARE(browser.palette().color(QPalette::Base), QColor(Qt::white));
        const QTextCursor c = browser.document()->find(QStringLiteral("ссылка"));
        QVERIFY(c.charFormat().isAnchor());
        QCOMPARE(c.charFormat().foreground().color(), QColor(Qt::black));
    }

    void clickOnLink_announcesRawHref_data() {
        QTest::addColumn<QString>("href");
        QTest::newRow("article link") << QStringLiteral("tree3");
        QTest::newRow("behind about:blank") << QStringLiteral("about:blankTree3");
        QTest::newRow("escape left as written") << QStringLiteral("tree%20x");
        QTest::newRow("control character kept") << QStringLiteral("tree2\x01junk");
    }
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
        c.movePosition(QTextCursor::NextCharacter);
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.cursorRect(c).center());
        QCOMPARE(announced, QStringList{href});
    }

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
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("desktopTakesIt");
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
        QTest::newRow("blank page") << "about:blank" << true << "" << none << none;
    }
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
        QCOMPARE(opened, handedOn.isEmpty() ? QStringList() : QStringList{handedOn});
        QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // A local page's own links start from its folder; the next article page brings the book's back.
    void localPage_linksFromItsOwnFolder_untilTheNextArticle() {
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
        QVERIFY(!first.charFormat().isAnchor());
        QVERIFY(!first.charFormat().fontUnderline());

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

    // A page put into the browser by other means is replaced by the next one, even the one shown before.
    void pageAfterOtherContent_isLoadedAgain() {
        ArticleBrowser browser;
        browser.showPage("<p>article</p>");
        browser.setHtml(QStringLiteral("<p>something else</p>"));
        browser.showPages({"<p>article</p>"});
        QCOMPARE(browser.toPlainText().trimmed(), QStringLiteral("article"));
    }
};

QTEST_MAIN(ArticleBrowserTest)
#include "ArticleBrowserTest.moc"
