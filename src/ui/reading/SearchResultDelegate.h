#pragma once

// Draws a search result in two lines: the path of captions in grey, and the snippet with its match
// in bold on a yellow ground.

#include <QStyledItemDelegate>

class SearchResultDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
