#include "ArticlePrinting.h"

#include "PdfLinks.h"
#include "common/Cp1251Codec.h"
#include "zelmara/viewer/PageComposer.h"
#include "zelmara/viewer/TreeWalk.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <set>

QString articlesForPrinting(const zelmara::ArticleTree& tree, const zelmara::ArticleNode& node,
                            bool withDescendants) {
    std::string body;
    const zelmara::ArticleNode* end = nullptr;
    if (withDescendants) {
        // The node after the branch in tree order: the first ancestor's next sibling.
        for (const zelmara::ArticleNode* n = &node; n && !end; n = n->parent())
            end = n->nextSibling();
    }
    std::vector<const zelmara::ArticleNode*> nodes;
    std::set<int> inPdf;
    for (const zelmara::ArticleNode* n = &node; n && n != end; n = zelmara::nextInPreOrder(*n)) {
        nodes.push_back(n);
        inPdf.insert(tree.absoluteIndex(*n));
        if (!withDescendants)
            break;
    }
    for (const zelmara::ArticleNode* n : nodes) {
        if (n != &node)
            body += "<div style=\"page-break-before: always\"></div>";
        body += "<a name=\"" + pdfArticleAnchor(tree.absoluteIndex(*n)).toStdString() + "\"></a>";
        body += pdfArticleLinks(zelmara::selectionPageBodies(tree, n).back(), inPdf);
    }
    return fromCp1251(zelmara::pageBytes(body));
}

std::map<QString, int> printHtml(const QString& html, const QTextDocument& page, QPagedPaintDevice& device) {
    QTextDocument document;
    QFont font = page.defaultFont();
    // A page's size in pixels is a screen's; on a sheet's far finer pixels it would shrink to specks. As
    // points at the screen's 96 to the inch it prints at the size the page shows, as Ctrl+P does.
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(page.defaultStyleSheet());
    document.setHtml(html);

    // Laid out here rather than by the document's own printing, which hides the sheet each part lands
    // on; the sheet keeps that printing's look: 2 cm margins, its number at the bottom right.
    QPainter painter(&device);
    if (!painter.isActive())
        return {};
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    layout->setPaintDevice(&device);
    // The margins are in the page's units, which the layout scales to the sheet's.
    const int dpi = device.logicalDpiY();
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setMargin(int(2 / 2.54 * 96));
    document.rootFrame()->setFrameFormat(frame);
    const qreal margin = 2 / 2.54 * dpi;
    const QSizeF sheet(device.width(), device.height());
    document.setPageSize(sheet);
    const QFontMetricsF numberMetrics(font, &device);

    for (int index = 0; index < document.pageCount(); ++index) {
        if (index > 0)
            device.newPage();
        const QRectF view(0, index * sheet.height(), sheet.width(), sheet.height());
        painter.save();
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        painter.setClipping(false);
        painter.setFont(font);
        const QString number = QString::number(index + 1);
        painter.drawText(
            QPointF(sheet.width() - margin - numberMetrics.horizontalAdvance(number),
                    view.top() + sheet.height() - margin + numberMetrics.ascent() + 5.0 * dpi / 72),
            number);
        painter.restore();
    }

    std::map<QString, int> anchorPages;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int sheetIndex = int(layout->blockBoundingRect(block).top() / sheet.height());
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            for (const QString& name : fragment.fragment().charFormat().anchorNames())
                anchorPages.emplace(name, sheetIndex);
        }
    }
    return anchorPages;
}

bool saveHtmlAsPdf(const QString& html, const QTextDocument& page, const QString& path) {
    std::map<QString, int> anchorPages;
    {
        QPdfWriter writer(path);
        writer.setCreator(QStringLiteral("Зелмара"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        anchorPages = printHtml(html, page, writer);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray written = file.readAll();
    const QByteArray linked = pdfWithJumps(written, anchorPages);
    if (linked != written && (!file.seek(0) || file.write(linked) != linked.size()))
        return false;
    file.close();
    return QFileInfo(path).size() > 0;
}
