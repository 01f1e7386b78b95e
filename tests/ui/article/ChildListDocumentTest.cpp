// A long child list built straight into the browser's document is the page the HTML import makes of
// it: the same blocks, texts, formats and links, painted pixel for pixel alike.
#include "article/ArticleBrowser.h"
#include "common/Cp1251Codec.h"
#include "zelmara/viewer/PageComposer.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextList>

namespace {

// Every block with its text, its formats and its list's format, and every fragment with its format.
// Which list object holds a block is left out: lists of one format look alike.
QStringList describe(const QTextDocument& document) {
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        format.clearProperty(QTextFormat::ObjectIndex);
        QString line;
        QDebug(&line) << block.text() << format.properties() << block.charFormat().properties()
                      << (block.textList() ? block.textList()->format().properties() : QMap<int, QVariant>());
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            QDebug(&line) << fragment.fragment().text() << fragment.fragment().charFormat().properties();
        lines << line;
    }
    return lines;
}

int listCount(const QTextDocument& document) {
    QSet<QTextList*> lists;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.textList())
            lists.insert(block.textList());
    return static_cast<int>(lists.size());
}

void layOutWhole(ArticleBrowser& browser) {
    browser.document()->documentLayout()->documentSize();
    QCoreApplication::processEvents(); // the scroll bars follow the document's size
}

// Captions of every kind a plain caption can be: words, every byte of the code page that is no
// markup, single spaces, and none at all.
std::string caption(int i) {
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> all = {toCp1251(QStringLiteral("Статья номер")).value(),
                                        toCp1251(QStringLiteral("Ёлка и ёж: \"да\" > 'нет'")).value(), ""};
        std::string bytes;
        for (int b = 0x21; b <= 0xFF; ++b)
            if (b != '<' && b != '&')
                bytes += static_cast<char>(b);
        for (std::size_t at = 0; at < bytes.size(); at += 16)
            all.push_back(bytes.substr(at, 16));
        return all;
    }();
    const std::string& kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
    return kind.empty() ? kind : kind + " " + std::to_string(i);
}

std::string listBody(int items) {
    std::string body = toCp1251(QStringLiteral("<center><h4>ОГЛАВЛЕНИЕ</h4></center>")).value() + "<ul>";
    for (int i = 0; i < items; ++i)
        body += "<li><a href=\"tree" + std::to_string(3 * i + 1) + "\">" + caption(i) + "</a></li><br>";
    return body + "</ul>";
}

} // namespace

class ChildListDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void longList_isThePageTheHtmlImportMakes_data() {
        QTest::addColumn<int>("items");
        QTest::newRow("just long") << 64;
        QTest::newRow("lists of 32 and a part") << 70;
        QTest::newRow("many lists") << 300;
    }
    void longList_isThePageTheHtmlImportMakes() {
        QFETCH(int, items);
        const std::string body = listBody(items);
        QVERIFY(zelmara::splitPlainChildList(body));

        ArticleBrowser built;
        ArticleBrowser imported;
        for (ArticleBrowser* browser : {&built, &imported}) {
            browser->resize(585, 560);
            browser->show();
            QVERIFY(QTest::qWaitForWindowExposed(browser));
        }
        built.showPage(body);
        imported.setHtml(fromCp1251(zelmara::pageBytes(body)));

        QVERIFY(listCount(*built.document()) > 1); // the list was built, not imported
        QCOMPARE(describe(*built.document()), describe(*imported.document()));
        layOutWhole(built);
        layOutWhole(imported);
        QCOMPARE(built.verticalScrollBar()->maximum(), imported.verticalScrollBar()->maximum());
        for (const double at : {0.0, 0.5, 1.0}) {
            for (ArticleBrowser* browser : {&built, &imported})
                browser->verticalScrollBar()->setValue(
                    static_cast<int>(at * browser->verticalScrollBar()->maximum()));
            QCOMPARE(built.grab().toImage(), imported.grab().toImage());
        }
    }
};

QTEST_MAIN(ChildListDocumentTest)
#include "ChildListDocumentTest.moc"
