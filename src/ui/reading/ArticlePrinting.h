#pragma once

// Printing articles and saving them as PDF, keeping the page's formatting and its Cyrillic text
// (selectable, with the fonts embedded).

#include "zelmara/data/ArticleTree.h"

#include <QString>

#include <map>

class QPagedPaintDevice;
class QTextDocument;

// The pages of `node` and, with `withDescendants`, of every node below it in tree order, one after
// the other, each as the program shows it (heading first, child lists included) and each starting a
// new sheet. Article links lead to the articles printed with them and are plain text otherwise.
QString articlesForPrinting(const zelmara::ArticleTree& tree, const zelmara::ArticleNode& node,
                            bool withDescendants);

// Lays `html` out on the sheets of `device` in the look of `page` (its font and style sheet, at the
// size the page shows). Returns the sheet (from 0) of each named anchor.
std::map<QString, int> printHtml(const QString& html, const QTextDocument& page, QPagedPaintDevice& device);

// Writes `html` to a PDF file; false when the file could not be written.
bool saveHtmlAsPdf(const QString& html, const QTextDocument& page, const QString& path);
