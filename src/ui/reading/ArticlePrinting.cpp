#include "ArticlePrinting.h"

#include "common/Cp1251Codec.h"
#include "zelmara/viewer/PageComposer.h"
#include "zelmara/viewer/TreeWalk.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QTextDocument>

QString articlesForPrinting(const zelmara::ArticleTree& tree, const zelmara::ArticleNode& node,
                            bool withDescendants) {
    std::string body;
    const zelmara::ArticleNode* end = nullptr;
    if (withDescendants) {
        // The node after the branch in tree order: the first ancestor's next sibling.
        for (const zelmara::ArticleNode* n = &node; n && !end; n = n->parent())
            end = n->nextSibling();
    }
    for (const zelmara::ArticleNode* n = &node; n && n != end; n = zelmara::nextInPreOrder(*n)) {
        if (n != &node)
            body += "<div style=\"page-break-before: always\"></div>";
        body += zelmara::selectionPageBodies(tree, n).back();
        if (!withDescendants)
            break;
    }
    return fromCp1251(zelmara::pageBytes(body));
}

void printHtml(const QString& html, const QTextDocument& page, QPagedPaintDevice& device) {
    QTextDocument document;
    document.setDefaultFont(page.defaultFont());
    document.setDefaultStyleSheet(page.defaultStyleSheet());
    document.setHtml(html);
    document.print(&device);
}

bool saveHtmlAsPdf(const QString& html, const QTextDocument& page, const QString& path) {
    {
        QPdfWriter writer(path);
        writer.setCreator(QStringLiteral("Зелмара"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        printHtml(html, page, writer);
    }
    const QFileInfo written(path);
    return written.exists() && written.size() > 0;
}
