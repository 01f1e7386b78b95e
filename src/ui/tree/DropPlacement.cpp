#include "DropPlacement.h"

#include <QTreeView>

DropOutcome classifyDrop(QPoint point, QRect viewportRect, std::optional<RowGeometry> rowAtPoint) {
    // Outside the client area no row counts, even one that extends there when scrolled.
    if (!viewportRect.contains(point))
        return DropOutcome::None;
    if (rowAtPoint && point.y() >= rowAtPoint->rect.top() && point.y() <= rowAtPoint->rect.bottom())
        return point.x() >= rowAtPoint->captionLeft ? DropOutcome::OntoRow : DropOutcome::BeforeRow;
    return DropOutcome::ToEnd;
}

zelmara::ArticleTree::Place treePlace(DropOutcome outcome) {
    switch (outcome) {
    case DropOutcome::OntoRow:
        return zelmara::ArticleTree::Place::LastChildOf;
    case DropOutcome::BeforeRow:
        return zelmara::ArticleTree::Place::Before;
    case DropOutcome::ToEnd:
    case DropOutcome::None:
        break;
    }
    return zelmara::ArticleTree::Place::LastRoot;
}

std::optional<RowGeometry> rowGeometryAt(const QTreeView& view, QPoint point) {
    // The first column spans the indentation, so probing at its left edge finds the row at any x.
    const QModelIndex index = view.indexAt(QPoint(view.columnViewportPosition(0), point.y()));
    if (!index.isValid())
        return std::nullopt;
    // visualRect of the first column starts where the caption area begins, after indentation and button.
    const QRect item = view.visualRect(index);
    const QRect viewport = view.viewport()->rect();
    return RowGeometry{QRect(viewport.left(), item.top(), viewport.width(), item.height()), item.left()};
}
