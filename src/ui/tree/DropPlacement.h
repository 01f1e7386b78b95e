#pragma once

// Where a node dropped on a subject tree lands, decided from the drop point alone.

#include "zelmara/data/ArticleTree.h"

#include <QPoint>
#include <QRect>

#include <optional>

class QTreeView;

enum class DropOutcome {
    OntoRow,   // the last child of the node at the point
    BeforeRow, // directly before the node at the point, under its parent
    ToEnd,     // the last root
    None,      // the drag ends without a move
};

// The row under a point: its rectangle across the whole viewport width, and the x where its caption
// area begins (right of the indentation and the expand button).
struct RowGeometry {
    QRect rect;
    int captionLeft = 0;
};

// The place in the tree for an outcome that moves the node.
zelmara::ArticleTree::Place treePlace(DropOutcome outcome);

// All coordinates are the tree's viewport coordinates. `rowAtPoint` is the row at the point's height,
// whatever the point's x.
DropOutcome classifyDrop(QPoint point, QRect viewportRect, std::optional<RowGeometry> rowAtPoint);

// The row of `view` at the height of `point` (viewport coordinates), nothing below the last row.
std::optional<RowGeometry> rowGeometryAt(const QTreeView& view, QPoint point);
