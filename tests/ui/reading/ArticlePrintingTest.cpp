// What is printed and saved as PDF for an article, alone or with its branch.
#include "reading/ArticlePrinting.h"
#include "PdfWords.h"
#include "common/Cp1251Codec.h"
#include "reading/PdfFileName.h"
#include "reading/PdfLinks.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <set>

using zelmara::ArticleNode;
using zelmara::ArticlePayload;
using zelmara::ArticleTree;

// Every test works on a five-article tree rebuilt before it runs. In tree order: Остров 0, its
// children Берега 1 (with child Мыс 2) and Погода 3, and a second root, Дорога 4.
class ArticlePrintingTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // The tree is rebuilt before each test because the branch-PDF test rewrites the island's
        // text.
        tree_.clear();
        ArticleNode& island = add(nullptr, "Остров", "<p>О <b>море</b></p>");
        // The text is only a space, so the article has no body of its own; in print it shows the
        // list of its children instead, as the expected "Мыс" line after "БЕРЕГА" shows.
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
        // Four articles in the branch: each one after the first begins a new sheet, so 3 page
        // breaks.
        QCOMPARE(articlesForPrinting(tree_, tree_.nodeAt(0), true).count(QStringLiteral("page-break-before")),
                 3);

        // Alone, Берега prints its heading and its child list, but not the text of the child.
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
        // Counting the two spellings "/Type /Page" followed by a newline or by a space leaves out
        // "/Type /Pages"; the four articles give four sheets.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 4);

        // The warning is expected, so that its appearance does not count as a failure when the
        // folder cannot be written.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QVERIFY(
            !saveHtmlAsPdf(QStringLiteral("x"), page, dir.filePath(QStringLiteral("no/such/folder/x.pdf"))));
    }

    void articleLinks_leadInsideThePdfOrBecomePlainText() {
        // Only articles 0 and 2 are in the PDF. Links to them become internal anchors; a link to
        // any other article keeps only its text.
        const std::set<int> inPdf{0, 2};
        const std::pair<const char*, const char*> cases[] = {
            {"<a href=\"tree2\">Мыс</a>", "<a href=\"#zelmara-article-2\">Мыс</a>"},
            {"<a href=tree2 title=x>Мыс</a>", "<a href=#zelmara-article-2 title=x>Мыс</a>"},
            {"к <a href=\"tree4\">Дороге</a>!", "к Дороге!"},
            {"<A HREF=\"about:blanktree3\"><b>П</b></A> и <a href=\"tree0\">О</a>",
             "<b>П</b> и <a href=\"#zelmara-article-0\">О</a>"},
            {"<a href=\"http://x/tree3\">сайт</a>", "<a href=\"http://x/tree3\">сайт</a>"},
            {"<a href=\"tree3\">без конца", "без конца"},
        };
        for (const auto& [html, expected] : cases) {
            // The HTML is converted to CP1251 first, because pdfArticleLinks works on the stored
            // bytes.
            const std::string body = toCp1251(QString::fromUtf8(html)).value();
            QCOMPARE(fromCp1251(pdfArticleLinks(body, inPdf)), QString::fromUtf8(expected));
        }
    }

    void branchPdf_linkToAnArticleInItJumpsToItsSheet() {
        // The island links to Мыс (2), which is in the branch, and to Дорога (4), which is not.
        tree_.nodeAt(0).info()->html =
            toCp1251(
                QStringLiteral("<p>На <a href=\"tree2\">мыс</a>, не на <a href=\"tree4\">дорогу</a></p>"))
                .value();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ветка.pdf"));
        QTextDocument page;
        QVERIFY(saveHtmlAsPdf(articlesForPrinting(tree_, tree_.nodeAt(0), true), page, path));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY2(!bytes.contains("/URI"), "a link leads out of the file");
        // The third sheet is the cape's; the island's link and the shores' child list lead there.
        const QRegularExpression kids(QStringLiteral(R"(/Kids\s*\[\s*(\d+ 0 R)\s+(\d+ 0 R)\s+(\d+ 0 R))"));
        const QRegularExpressionMatch sheets = kids.match(QString::fromLatin1(bytes));
        QVERIFY(sheets.hasMatch());
        // Two GoTo actions: the island's link and the entry for Мыс in Берега's child list. The
        // link to Дорога became plain text.
        QCOMPARE(bytes.count("/S /GoTo"), 2);
        QVERIFY(bytes.contains("/S /GoTo /D [" + sheets.captured(3).toLatin1() + " /Fit]"));
        const QVector<PdfWord> words = pdfWords(path);
        // The unlinked word is still in the PDF as text.
        QVERIFY(std::any_of(words.begin(), words.end(),
                            [](const PdfWord& w) { return w.text == QStringLiteral("дорогу"); }));
    }

    void pdfName_isTheCaptionsVisibleText_safeForFileNames() {
        const std::pair<const char*, const char*> cases[] = {
            {"a/b: \"x\" &lt;i&gt;", "a_b_ _x_ _i_.pdf"},
            {"Жирный <b>заголовок</b> &amp; *?|\\", "Жирный заголовок & ____.pdf"},
            {"..скрытый.", "скрытый.pdf"},
            {"<b> </b>", "статья.pdf"},
            {"&#8364; и &#128512;", "€ и 😀.pdf"},
        };
        for (const auto& [caption, expected] : cases)
            QCOMPARE(suggestedPdfName(toCp1251(QString::fromUtf8(caption)).value()),
                     QString::fromUtf8(expected));
        // The suffix is added only when the name lacks it in any letter case.
        QCOMPARE(withPdfSuffix(QStringLiteral("/t/x")), QStringLiteral("/t/x.pdf"));
        QCOMPARE(withPdfSuffix(QStringLiteral("/t/x.PDF")), QStringLiteral("/t/x.PDF"));
    }

private:
    ArticleNode& add(ArticleNode* parent, const char* caption, const char* text) {
        // Text and caption are stored as CP1251 bytes, as in a book file; value() fails on text
        // that cannot be converted.
        auto info =
            std::make_unique<ArticlePayload>(ArticlePayload{toCp1251(QString::fromUtf8(text)).value()});
        const std::string bytes = toCp1251(QString::fromUtf8(caption)).value();
        // A null parent adds the article as a new root at the end of the tree.
        return parent ? tree_.addChild(*parent, bytes, std::move(info))
                      : tree_.addRoot(bytes, std::move(info));
    }

    ArticleTree tree_;
};

QTEST_MAIN(ArticlePrintingTest)
#include "ArticlePrintingTest.moc"
