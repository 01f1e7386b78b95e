/*
 * Tests classifyDrop, which sorts a drop point into OntoRow, BeforeRow, ToEnd or None from the
 * viewport rect and the optional geometry of the row under the point. The data-driven case uses
 * fixed rectangles. The second case builds a real two-level QTreeView and takes the row from
 * rowGeometryAt, so the view's own caption offset decides the split.
 */
#include "tree/DropPlacement.h"

#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

// Both types travel through QTest data columns, which hold values in QVariant and need these
// declarations.
Q_DECLARE_METATYPE(std::optional<RowGeometry>)
Q_DECLARE_METATYPE(DropOutcome)

class DropPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void classifiesDropPoint_data();
    void classifiesDropPoint();
    void treeRowGeometry_splitsRowAtCaption();
};

void DropPlacementTest::classifiesDropPoint_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<std::optional<RowGeometry>>("row");
    QTest::addColumn<DropOutcome>("expected");
    // A 200 x 100 viewport with a row 18 high at y 20, its caption starting at x 40.
    const std::optional<RowGeometry> row = RowGeometry{QRect(0, 20, 200, 18), 40};
    const std::optional<RowGeometry> noRow;

    QTest::newRow("on the caption") << QPoint(50, 25) << row << DropOutcome::OntoRow;
    QTest::newRow("empty part right of the caption") << QPoint(199, 25) << row << DropOutcome::OntoRow;
    QTest::newRow("first pixel of the caption area") << QPoint(40, 25) << row << DropOutcome::OntoRow;
    // The caption x of 40 is the first OntoRow column, so x 39 is indentation; y 37 below is the
    // row's last pixel, as 20 + 18 - 1 = 37.
    QTest::newRow("last pixel of the indentation") << QPoint(39, 25) << row << DropOutcome::BeforeRow;
    QTest::newRow("on the indentation") << QPoint(0, 37) << row << DropOutcome::BeforeRow;
    QTest::newRow("below the last node") << QPoint(50, 90) << noRow << DropOutcome::ToEnd;
    // The row spans y 20 to 37, so a point at y 60 is off it and reads as past the last node.
    QTest::newRow("beside a row reported for another height") << QPoint(50, 60) << row << DropOutcome::ToEnd;
    QTest::newRow("above the client area") << QPoint(50, -1) << noRow << DropOutcome::None;
    QTest::newRow("below the client area") << QPoint(50, 100) << noRow << DropOutcome::None;
    // The viewport's right() is 199, so x 200, like y 100 or any negative coordinate, yields None
    // even with a row.
    QTest::newRow("left of the client area, at a row") << QPoint(-1, 25) << row << DropOutcome::None;
    QTest::newRow("right of the client area, at a row") << QPoint(200, 25) << row << DropOutcome::None;
}

void DropPlacementTest::classifiesDropPoint() {
    QFETCH(QPoint, point);
    QFETCH(std::optional<RowGeometry>, row);
    QFETCH(DropOutcome, expected);
    QCOMPARE(classifyDrop(point, QRect(0, 0, 200, 100), row), expected);
}

void DropPlacementTest::treeRowGeometry_splitsRowAtCaption() {
    QStandardItemModel model;
    auto* root = new QStandardItem(QStringLiteral("root"));
    root->appendRow(new QStandardItem(QStringLiteral("child")));
    model.appendRow(root);
    QTreeView view;
    view.setHeaderHidden(true);
    view.setIndentation(19);
    view.setModel(&model);
    view.expandAll();
    view.resize(300, 200);
    view.show();
    // The view must be shown and exposed before its layout is read.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QModelIndex child = model.index(0, 0, model.index(0, 0));
    const QRect caption = view.visualRect(child);
    const QRect viewport = view.viewport()->rect();
    const auto classify = [&](QPoint p) { return classifyDrop(p, viewport, rowGeometryAt(view, p)); };

    QCOMPARE(classify(caption.center()), DropOutcome::OntoRow);
    QCOMPARE(classify(QPoint(viewport.right() - 1, caption.center().y())), DropOutcome::OntoRow);
    // Five pixels left of the child's caption fall in its indentation of 19.
    QCOMPARE(classify(QPoint(caption.left() - 5, caption.center().y())), DropOutcome::BeforeRow);
    // Only the root and its child are shown, so 40 pixels below the child has no row under it.
    QCOMPARE(classify(QPoint(caption.center().x(), caption.bottom() + 40)), DropOutcome::ToEnd);
}

QTEST_MAIN(DropPlacementTest)
#include "DropPlacementTest.moc"
