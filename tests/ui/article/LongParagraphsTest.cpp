// A long paragraph broken at its line breaks reads as it did: the same text at the same positions,
// the same margins around it, painted pixel for pixel alike; what must stay whole stays whole.
#include "article/LongParagraphs.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Running text of `lines` lines of about 60 characters with bold, italics and a no-break space,
// parted by line breaks: well over the long-paragraph length for a hundred lines.
QString runningText(int lines) {
    QString text;
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            text += QStringLiteral("<br>");
        text +=
            QStringLiteral("Строка %1: <b>солёные</b> озёра&nbsp;острова и <i>берега</i> Морленки").arg(i);
    }
    return text;
}

QImage painted(QTextDocument& document) {
    document.setTextWidth(500);
    const QSize size = document.size().toSize();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    return image;
}

} // namespace

class LongParagraphsTest : public QObject {
    Q_OBJECT

private slots:
    void broken_readsAndPaintsAsBefore_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("broken");
        QTest::newRow("running text") << runningText(100) << true;
        QTest::newRow("paragraph with margins and indent, between two")
            << QStringLiteral(
                   "<p>до</p><p style=\"margin-top:20px; margin-bottom:30px; text-indent:40px\">") +
                   runningText(100) + QStringLiteral("</p><p>после</p>")
            << true;
        QTest::newRow("centred") << QStringLiteral("<p align=\"center\">") + runningText(100) +
                                        QStringLiteral("</p>")
                                 << true;
        QTest::newRow("table cell stays whole") << QStringLiteral("<table border=\"1\"><tr><td>") +
                                                       runningText(100) + QStringLiteral("</td></tr></table>")
                                                << false;
        QTest::newRow("list item stays one item")
            << QStringLiteral("<ul><li>") + runningText(100) + QStringLiteral("</li><li>два</li></ul>")
            << false;
        QTest::newRow("short paragraph stays whole") << runningText(5) << false;
    }
    void broken_readsAndPaintsAsBefore() {
        QFETCH(QString, html);
        QFETCH(bool, broken);
        QTextDocument original;
        original.setHtml(html);
        QTextDocument document;
        document.setHtml(html);
        breakLongParagraphs(document);

        QCOMPARE(document.characterCount(), original.characterCount());
        QCOMPARE(document.toPlainText(), original.toPlainText());
        QCOMPARE(document.blockCount() > original.blockCount(), broken);
        QCOMPARE(painted(document), painted(original));
    }

    void breaking_leavesEveryPartShort() {
        QTextDocument document;
        document.setHtml(runningText(1000));
        breakLongParagraphs(document);
        QCOMPARE(document.blockCount(), 1000);
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            QVERIFY(block.length() < kLongParagraph);
    }
};

QTEST_MAIN(LongParagraphsTest)
#include "LongParagraphsTest.moc"
