/*
 * Two passes share one anchor prefix. Before the PDF is written, pdfArticleLinks rewrites article
 * links in the HTML: a link to an article in the PDF points at the name pdfArticleAnchor builds,
 * and any other link loses its tags. After writing, pdfWithJumps finds the web-address actions the
 * writer made from those names. It overwrites each in place with a go-to action for the sheet
 * whose page object pageObjects reads from the page tree, padding with spaces so no byte moves.
 */
#include "PdfLinks.h"

#include "zelmara/viewer/LinkScanner.h"

#include <QRegularExpression>

#include <vector>

namespace {

// Shared by the anchors written into the HTML and the addresses searched for in the written PDF,
// so both must keep this exact text.
constexpr std::string_view kAnchorPrefix = "zelmara-article-";

// The sheets' objects, in order, as the writer lists them in its page tree.
std::vector<QByteArray> pageObjects(const QByteArray& pdf) {
    std::vector<QByteArray> pages;
    // Only the first "/Kids" array is read, so this relies on the writer keeping every sheet in
    // one flat page tree; with no such array the list is empty and pdfWithJumps rewrites nothing.
    const qsizetype kids = pdf.indexOf("/Kids");
    const qsizetype begin = pdf.indexOf('[', kids);
    const qsizetype end = pdf.indexOf(']', begin);
    if (kids < 0 || begin < 0 || end < 0)
        return pages;
    static const QRegularExpression reference(QStringLiteral(R"((\d+) (\d+) R)"));
    const QString list = QString::fromLatin1(pdf.mid(begin + 1, end - begin - 1));
    // Each match is a whole reference such as "5 0 R", kept as text so it can be placed directly
    // into a destination array.
    for (const QRegularExpressionMatch& m : reference.globalMatch(list))
        pages.push_back(m.captured(0).toLatin1());
    return pages;
}

} // namespace

QString pdfArticleAnchor(int node) {
    // For node 42 this gives "zelmara-article-42".
    return QString::fromLatin1(kAnchorPrefix.data(), qsizetype(kAnchorPrefix.size())) + QString::number(node);
}

std::string pdfArticleLinks(std::string_view body, const std::set<int>& inPdf) {
    std::string out;
    std::size_t copied = 0;
    std::size_t skipCloseAt = std::string_view::npos; // where a dropped anchor's "</a>" begins
    std::size_t skipCloseEnd = 0;
    // Copies the body up to `position`, but when a dropped anchor's "</a>" lies before it, copies
    // only up to that tag and resumes after it, so the close tag vanishes while the link text
    // stays.
    const auto copyUpTo = [&](std::size_t position) {
        if (skipCloseAt != std::string_view::npos && skipCloseAt < position) {
            out.append(body.substr(copied, skipCloseAt - copied));
            copied = skipCloseEnd;
            skipCloseAt = std::string_view::npos;
        }
        out.append(body.substr(copied, position - copied));
        copied = position;
    };
    for (const zelmara::ArticleLinkAt& link : zelmara::findArticleLinks(body)) {
        copyUpTo(link.tagBegin);
        if (inPdf.count(link.number)) {
            // Keeps the tag's text before the address, puts "#" and the anchor name in place of
            // the address, then keeps the rest of the tag.
            out.append(body.substr(link.tagBegin, link.addressBegin - link.tagBegin));
            out += '#';
            out += pdfArticleAnchor(link.number).toStdString();
            out.append(body.substr(link.addressEnd, link.tagEnd - link.addressEnd));
        } else if (const auto close = zelmara::anchorCloseTag(body, link.tagEnd)) {
            skipCloseAt = close->first;
            skipCloseEnd = close->second;
        }
        // An anchor left open to the end loses its tag alone.
        copied = link.tagEnd;
    }
    // Copies the tail and removes any close tag still pending.
    copyUpTo(body.size());
    return out;
}

QByteArray pdfWithJumps(QByteArray pdf, const std::map<QString, int>& anchorPages) {
    const std::vector<QByteArray> pages = pageObjects(pdf);
    const QByteArray action = "/S /URI";
    const QByteArray address = QByteArray("/URI (#") + QByteArray(kAnchorPrefix.data(), kAnchorPrefix.size());
    // The search restarts one byte past each hit, and a rewritten action no longer contains "/S
    // /URI", so it is never matched twice.
    for (qsizetype at = pdf.indexOf(action); at >= 0; at = pdf.indexOf(action, at + 1)) {
        const qsizetype uri = pdf.indexOf(address, at);
        const qsizetype close = pdf.indexOf(')', uri);
        // Only whitespace may lie between the action and its address, so an address belonging to
        // some later action is not taken for this one.
        if (uri < 0 || close < 0 ||
            pdf.mid(at + action.size(), uri - at - action.size()).trimmed().size() != 0)
            continue;
        // Skips the 7 bytes of "/URI (#", leaving the name up to ")", for example
        // "zelmara-article-42".
        const QString name = QString::fromLatin1(pdf.mid(uri + 7, close - uri - 7));
        const auto page = anchorPages.find(name);
        if (page == anchorPages.end() || page->second < 0 || std::size_t(page->second) >= pages.size())
            continue;
        QByteArray jump = "/S /GoTo /D [" + pages[std::size_t(page->second)] + " /Fit]";
        // The span runs from "/S" through the closing parenthesis. "/S /URI /URI
        // (#zelmara-article-42)" is 34 bytes; "/S /GoTo /D [5 0 R /Fit]" is 24, so 10 spaces are
        // added. A jump longer than the span is skipped, since it would shift every later offset.
        const qsizetype length = close + 1 - at;
        if (jump.size() > length)
            continue;
        jump.append(length - jump.size(), ' ');
        pdf.replace(at, length, jump);
    }
    return pdf;
}
