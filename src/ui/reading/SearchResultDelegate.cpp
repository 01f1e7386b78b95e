/*
 * Paints one search result as two lines of text: the row's display text elided in the middle, and
 * below it the snippet pieces from SnippetRole, laid left to right. The style draws the row's
 * background and selection, and the pieces are painted over it.
 */
#include "SearchResultDelegate.h"

#include "SearchResultsModel.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int kMargin = 3;
const QColor kMarkColour{255, 255, 0};

} // namespace

// Two font lines plus a margin above and below, e.g. a 16-pixel line gives 2*16 + 2*3 = 38 pixels;
// the width is whatever the view offers.
QSize SearchResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), 2 * option.fontMetrics.height() + 2 * kMargin};
}

void SearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The style still draws the selection and focus, but with the text cleared it does not print
    // the display role under the lines painted next.
    background.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    // The save and restore keep the pen and font set below from reaching the next item painted
    // with this painter.
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorRole textRole = selected ? QPalette::HighlightedText : QPalette::Text;
    const QFontMetrics metrics = option.fontMetrics;
    QRect line = option.rect.adjusted(kMargin, kMargin, -kMargin, 0);
    line.setHeight(metrics.height());

    // An unselected path is drawn in the placeholder colour; a selected one takes the
    // highlighted-text colour so it stays readable on the highlight.
    painter->setPen(selected ? option.palette.color(textRole)
                             : option.palette.color(QPalette::PlaceholderText));
    painter->drawText(
        line, Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, line.width()));

    // The snippet: plain and marked pieces by turns, cut at the right edge.
    const QStringList parts = index.data(SearchResultsModel::SnippetRole).toStringList();
    line.translate(0, metrics.height());
    int x = line.left();
    QFont bold = option.font;
    bold.setBold(true);
    // Even indices are plain and odd ones marked, as SnippetRole lays them out; the loop ends once
    // x reaches the right edge.
    for (int i = 0; i < parts.size() && x < line.right(); ++i) {
        const bool marked = i % 2 == 1;
        const QFontMetrics partMetrics(marked ? bold : option.font);
        // Each piece is elided to the room left, e.g. x at 100 and right at 300 gives it 200
        // pixels.
        const QString text = partMetrics.elidedText(parts[i], Qt::ElideRight, line.right() - x);
        const QRect box(x, line.top(), partMetrics.horizontalAdvance(text), line.height());
        painter->setFont(marked ? bold : option.font);
        if (marked) {
            // Marked pieces are black on a fixed yellow whatever the palette, so they read the
            // same on a selected row.
            painter->fillRect(box, kMarkColour);
            painter->setPen(Qt::black);
        } else {
            painter->setPen(option.palette.color(textRole));
        }
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        // The next piece starts in the pixel after this one's drawn width.
        x = box.right() + 1;
    }
    painter->restore();
}
