/*
 * Lays every direct child over the pane's whole rectangle. Its minimum size hint is the largest
 * child hint, taken separately in width and height.
 */
#include "ClientPane.h"

QSize ClientPane::minimumSizeHint() const {
    QSize size;
    for (const QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        size = size.expandedTo(child->minimumSizeHint());
    return size;
}

void ClientPane::resizeEvent(QResizeEvent*) {
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setGeometry(rect());
}
