// What is printed and saved as PDF for an article, alone or with its branch.
#include "reading/ArticlePrinting.h"
#include "common/Cp1251Codec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using zelmara::ArticleNode;
using zelmara::ArticlePayload;
using zelmara::ArticleTree;

class ArticlePrintingTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        tree_.clear();
        ArticleNode& island = add(nullptr, "Остров", "<p>О <b>море</b></p>");
        ArticleNode& shores = add(&island, "Берега", " ");
        add(&shores, "Мыс", "Скалы");
        add(&island, "Погода", "Ветер");
        add(nullptr, "Дорога", "Пыль");
    }

    void branch_isEveryArticleInTreeOrder_eachOnANewSheet() {
        QTextDocument page;
        page.setHtml(articlesForPrinting(tree_, tree_.nodeAt(0), true));
        QStringList lines;
        for (const QString& line : page.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines.append(line.trimmed());
        QCOMPARE(lines,
                 (QStringList{QStringLiteral("ОСТРОВ"), QStringLiteral("О море"), QStringLiteral("БЕРЕГА"),
                              QStringLiteral("Мыс"), QStringLiteral("МЫС"), QStringLiteral("Скалы"),
                              QStringLiteral("ПОГОДА"), QStringLiteral("Ветер")}));
        QCOMPARE(articlesForPrinting(tree_, tree_.nodeAt(0), true).count(QStringLiteral("page-break-before")),
                 3);

        const QString alone = articlesForPrinting(tree_, tree_.nodeAt(1), false);
        QVERIFY(alone.contains(QStringLiteral("<center><h4>БЕРЕГА</h4></center><ul>")));
        QVERIFY(!alone.contains(QStringLiteral("Скалы")));
        // The last branch of the tree ends with the tree.
        QVERIFY(articlesForPrinting(tree_, tree_.nodeAt(4), true).contains(QStringLiteral("Пыль")));
    }

    void pdf_holdsTheTextWithItsFontEmbedded() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("статьи.pdf"));
        QTextDocument page;
        QVERIFY(saveHtmlAsPdf(articlesForPrinting(tree_, tree_.nodeAt(0), true), page, path));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY2(bytes.contains("/FontFile"), "the font is not embedded");
        QVERIFY2(bytes.contains("/ToUnicode"), "the text cannot be selected as text");
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 4);

        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QVERIFY(
            !saveHtmlAsPdf(QStringLiteral("x"), page, dir.filePath(QStringLiteral("no/such/folder/x.pdf"))));
    }

private:
    ArticleNode& add(ArticleNode* parent, const char* caption, const char* text) {
        auto info =
            std::make_unique<ArticlePayload>(ArticlePayload{toCp1251(QString::fromUtf8(text)).value()});
        const std::string bytes = toCp1251(QString::fromUtf8(caption)).value();
        return parent ? tree_.addChild(*parent, bytes, std::move(info))
                      : tree_.addRoot(bytes, std::move(info));
    }

    ArticleTree tree_;
};

QTEST_MAIN(ArticlePrintingTest)
#include "ArticlePrintingTest.moc"
