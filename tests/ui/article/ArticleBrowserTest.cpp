// The browser announces every link the user follows, with the href as the page wrote it.
#include "ArticleBrowser.h"
#include "Cp1251Codec.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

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
