// The link scanner against the page reader of the window's browser, on generated snippets of markup
// that hides content and of elements the reader closes by itself: both must find the same links.
#include "zelmara/viewer/LinkScanner.h"
#include "zelmara/viewer/PageComposer.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <array>
#include <random>
#include <string>
#include <string_view>

class LinkScannerAgreementTest : public QObject {
    Q_OBJECT

private slots:
    void generatedSnippets_sameLinksAsTheBrowser() {
        // Besides plain tags, the pieces include closing tags with no opening tag, a comment, a
        // self-closed and an upper-case script, and elements the reader closes by itself, such as
        // p, li, td, dt and dd.
        static constexpr std::array<std::string_view, 40> kPieces = {
            "<script>", "</script>", "<style>", "</style>", "<title>",    "</title>",    "<head>",
            "</head>",  "</body>",   "<p>",     "</p>",     "<div>",      "</div>",      "<b>",
            "</b>",     "<li>",      "</li>",   "<ul>",     "</ul>",      "<table>",     "<tr>",
            "<td>",     "</td>",     "</tr>",   "</table>", "<br>",       "<img src=x>", "<h4>",
            "</h4>",    "<font>",    "</font>", "q",        "<!-- c -->", "<script/>",   "<dl>",
            "<dt>",     "<dd>",      "<pre>",   "</pre>",   "<SCRIPT>"};
        // The fixed seed produces the same 3000 snippets on every run, so any mismatch can be
        // reproduced.
        std::mt19937 random(20261213);
        int mismatches = 0;
        for (int n = 0; n < 3000; ++n) {
            std::string html;
            int links = 0;
            const int pieces = std::uniform_int_distribution(1, 8)(random);
            // This runs one step past the last piece. That step adds no piece but always adds an
            // anchor, so every snippet holds at least one link. With pieces 2, for example, the
            // snippet is piece, maybe link, piece, maybe link, then link. Links are numbered 1, 2,
            // 3 in text order.
            for (int i = 0; i <= pieces; ++i) {
                if (i < pieces)
                    html +=
                        kPieces[std::uniform_int_distribution<std::size_t>(0, kPieces.size() - 1)(random)];
                // After each piece, an anchor follows with a chance of one in three.
                if (i == pieces || std::uniform_int_distribution(0, 2)(random) == 0)
                    html += "<a href=tree" + std::to_string(++links) + ">x</a>";
            }
            const QString scanned = scannerLinks(html);
            const QString shown = browserLinks(html);
            // Every mismatch is counted, but only the first five are printed.
            if (scanned != shown && ++mismatches <= 5)
                qWarning("%s: scanner %s, browser %s", html.c_str(), qPrintable(scanned), qPrintable(shown));
        }
        QCOMPARE(mismatches, 0);
    }

private:
    // The scanner's link numbers, in the order it found them, joined as for example "1,3".
    static QString scannerLinks(const std::string& html) {
        QStringList numbers;
        for (const zelmara::ArticleLinkAt& link : zelmara::findArticleLinks(html))
            numbers << QString::number(link.number);
        return numbers.join(u',');
    }

    // The anchors the browser shows in the page the program makes of the snippet.
    static QString browserLinks(const std::string& html) {
        // The snippet is framed the way the window shows it, so the reader sees the same header
        // and closing tags.
        const std::string page = zelmara::pageBytes(html);
        QTextDocument document;
        // Latin-1 keeps each byte as one character, and the generated snippets are plain ASCII.
        document.setHtml(QString::fromLatin1(page.data(), static_cast<qsizetype>(page.size())));
        QStringList numbers;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isAnchor())
                    numbers << format.anchorHref().mid(4); // after "tree"
            }
        }
        return numbers.join(u',');
    }
};

QTEST_MAIN(LinkScannerAgreementTest)
#include "LinkScannerAgreementTest.moc"
