#pragma once

// Article links in a PDF of articles. A PDF has no "treeN" addresses: a link to an article the PDF
// holds leads to that article's first sheet, and any other article link is left as plain text.
//
// The articles' HTML gets each article's place as a named anchor and each link inside the PDF as a
// link to that name; the PDF writer turns such links into web addresses, which the written file then
// has rewritten into jumps to the sheet where the name lies.

#include <QByteArray>
#include <QString>

#include <map>
#include <set>
#include <string>
#include <string_view>

// The anchor name that marks where the article with absolute index `node` begins.
QString pdfArticleAnchor(int node);

// `body` (windows-1251) with each article link to a node of `inPdf` pointed at that node's anchor,
// and every other article link's tags dropped, their text kept.
std::string pdfArticleLinks(std::string_view body, const std::set<int>& inPdf);

// `pdf` with every link to an anchor of `anchorPages` (its name, its 0-based sheet) made a jump to
// that sheet. The file's byte offsets stay as they were, so its cross-reference table still holds.
QByteArray pdfWithJumps(QByteArray pdf, const std::map<QString, int>& anchorPages);
