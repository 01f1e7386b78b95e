// Moving nodes by dragging them within their tree: where a drop puts the node, and what it shows then.
#include "WindowFixture.h"

#include <QDropEvent>
#include <QMimeData>

using zelmara::ArticleNode;

namespace {

// The fixture book's trees, as the window shows them at start.
const QString kFirstShape = QStringLiteral("Первая(Дочь(Внучка) Сын(Младший)) Вторая");
// Node indices in the rows below run through a tree in preorder, collapsed nodes included: in the
// first tree 0 Первая, 1 Дочь, 2 Внучка, 3 Сын, 4 Младший, 5 Вторая; in the second 0 Дорв, 1
// Раздел А, 2 Раздел Б.
const QString kSecondShape = QStringLiteral("Дорв(Раздел А Раздел Б)");

// How pointAt picks a drop point: Caption is the centre of the node's row, Indentation is 4 px
// left of that row, BelowLastNode is 30 px below the lowest visible row, and AboveClientArea is at
// y = -5, outside the viewport.
enum class Spot { Caption, Indentation, BelowLastNode, AboveClientArea };

// The view's drag and drop handlers, reached without a running drag (which the platform owns).
struct ViewEvents : ArticleTreeView {
    // Naming the protected handlers through this derived struct passes the access check. The
    // resulting member pointers can then be applied to any ArticleTreeView, so no ViewEvents
    // object is ever made.
    static constexpr void (ArticleTreeView::*drop)(QDropEvent*) = &ViewEvents::dropEvent;
    static constexpr void (ArticleTreeView::*dragEnter)(QDragEnterEvent*) = &ViewEvents::dragEnterEvent;
};

} // namespace

// Spot must be a registered metatype for QTest::addColumn<Spot> and QFETCH to accept it.
Q_DECLARE_METATYPE(Spot)

class TreeDropTest : public QObject {
    Q_OBJECT

private slots:
    // Every test function and every data row gets a new fixture, and cleanup destroys it before
    // the next one starts.
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    // A target of -1 means no node, used with BelowLastNode. targetExpanded is the state the
    // target must have after the drop.
    void drop_movesDraggedNodeAsTheDropPointSays_data() {
        QTest::addColumn<int>("tree");
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("target");
        QTest::addColumn<Spot>("spot");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("targetExpanded");
        // At start Первая and Дорв are expanded, every other node collapsed.
        QTest::newRow("onto an expanded node")
            << 0 << 5 << 0 << Spot::Caption << QStringLiteral("Первая(Дочь(Внучка) Сын(Младший) Вторая)")
            << true;
        // Вторая dropped on the collapsed Сын becomes its last child, and Сын stays collapsed.
        QTest::newRow("onto a collapsed node")
            << 0 << 5 << 3 << Spot::Caption << QStringLiteral("Первая(Дочь(Внучка) Сын(Младший Вторая))")
            << false;
        // Дочь is already a child of Первая, so dropping it there only moves it behind its last
        // sibling.
        QTest::newRow("onto its own parent: to the end of its siblings")
            << 0 << 1 << 0 << Spot::Caption << QStringLiteral("Первая(Сын(Младший) Дочь(Внучка)) Вторая")
            << true;
        // A drop on a row's indentation puts the node before that row as its sibling: Вторая lands
        // before Дочь.
        QTest::newRow("onto the indentation of a node")
            << 0 << 5 << 1 << Spot::Indentation << QStringLiteral("Первая(Вторая Дочь(Внучка) Сын(Младший))")
            << false;
        // The lowest visible row at start is the collapsed Вторая, so Дочь goes after it as a root
        // and takes Внучка along.
        QTest::newRow("below the last node, with its subtree")
            << 0 << 1 << -1 << Spot::BelowLastNode
            << QStringLiteral("Первая(Сын(Младший)) Вторая Дочь(Внучка)") << false;
        // Before Сын is exactly where Дочь already is, so the shape is unchanged.
        QTest::newRow("onto the indentation of its next sibling")
            << 0 << 1 << 3 << Spot::Indentation << kFirstShape << false;
        // Первая cannot go under its own child Дочь, so the drop changes nothing.
        QTest::newRow("onto its own descendant") << 0 << 0 << 1 << Spot::Caption << kFirstShape << false;
        QTest::newRow("second tree, before the previous sibling")
            << 1 << 2 << 1 << Spot::Indentation << QStringLiteral("Дорв(Раздел Б Раздел А)") << false;
        // Раздел А, dropped below Раздел Б (the lowest row, since Дорв is expanded), becomes a
        // second root after Дорв.
        QTest::newRow("second tree, below the last node")
            << 1 << 1 << -1 << Spot::BelowLastNode << QStringLiteral("Дорв(Раздел Б) Раздел А") << false;
    }
    void drop_movesDraggedNodeAsTheDropPointSays() {
        QFETCH(int, tree);
        QFETCH(int, dragged);
        QFETCH(int, target);
        QFETCH(Spot, spot);
        QFETCH(QString, shape);
        QFETCH(bool, targetExpanded);
        f_->open();
        f_->editOn(tree);
        ArticleTreeView* view = f_->tree(tree);
        ArticleNode& moving = f_->node(tree, dragged);
        ArticleNode* onto = target >= 0 ? &f_->node(tree, target) : nullptr;
        view->selectNode(moving);
        // The dragged node's article gets an uncommitted edit first, so the test can check that
        // the move keeps the edit rather than losing it.
        f_->typeAtEnd(QStringLiteral(" (правка)"));
        const QString editedText = f_->editor()->articleText().trimmed();

        f_->drop(pointAt(view, onto, spot));

        QCOMPARE(f_->shape(tree), shape);
        if (onto)
            QCOMPARE(view->isNodeExpanded(*onto), targetExpanded);
        // After the move, the selection stays on the moved node, its text holds the edit, the page
        // starts with its caption in upper case, and the editor shows the same text with no
        // pending change.
        QCOMPARE(view->selectedNode(), &moving);
        QCOMPARE(textOf(&moving), editedText);
        QVERIFY2(f_->page().startsWith(captionOf(&moving).toUpper()), qPrintable(f_->page()));
        QCOMPARE(f_->editor()->articleText().trimmed(), editedText);
        QVERIFY(!f_->editor()->isArticleModified());
        // The move alone must make closing ask to save. The saved book, read back, must have the
        // same shape as the window.
        QVERIFY(f_->closeAsksToSave(true));
        QCOMPARE(f_->savedBook()->shape(tree), shape);
    }

    void drop_ontoItselfOrOutsideTheTree_changesNothing_data() {
        QTest::addColumn<Spot>("spot");
        QTest::newRow("onto itself") << Spot::Caption;
        QTest::newRow("above the client area") << Spot::AboveClientArea;
    }
    // Neither the node's own row nor a point above the viewport may move anything. The page HTML
    // must be identical afterwards, and closing must not ask to save.
    void drop_ontoItselfOrOutsideTheTree_changesNothing() {
        QFETCH(Spot, spot);
        f_->open();
        f_->editOn(0);
        ArticleNode& moving = f_->node(0, 1);
        f_->tree(0)->selectNode(moving);
        const QString page = f_->browser()->toHtml();

        f_->drop(pointAt(f_->tree(0), &moving, spot));

        QCOMPARE(f_->shape(0), kFirstShape);
        QCOMPARE(f_->browser()->toHtml(), page);
        QVERIFY(!f_->closeAsksToSave());
    }

    // Only the first tree is in edit mode, so a drop on the second tree is ignored and nothing
    // becomes unsaved.
    void drop_onAnotherTreeThanTheActiveOne_changesNothing() {
        f_->open();
        f_->editOn(0);
        dropSelectedNode(f_->tree(1), QPoint(5, 5));
        QCOMPARE(f_->shape(1), kSecondShape);
        QVERIFY(!f_->closeAsksToSave());
    }

    // The same drop point is used twice. Plain text dropped on Первая is refused, while the
    // model's own data for the selected Вторая moves it under Первая as the last child.
    void dropEvent_ofANode_reachesTheWindow_otherDataIsRefused() {
        f_->open();
        f_->editOn(0);
        ArticleTreeView* view = f_->tree(0);
        view->selectNode(f_->node(0, 5));
        const QPoint onto = pointAt(view, &f_->node(0, 0), Spot::Caption);

        QMimeData text;
        text.setText(QStringLiteral("Вторая"));
        QDropEvent textDrop(onto, Qt::MoveAction, &text, Qt::LeftButton, {});
        (view->*ViewEvents::drop)(&textDrop);
        QVERIFY(!textDrop.isAccepted());
        QCOMPARE(f_->shape(0), kFirstShape);

        // The model creates new mime data for the current row; unique_ptr deletes it when the test
        // ends.
        std::unique_ptr<QMimeData> node(view->model()->mimeData({view->currentIndex()}));
        QDropEvent nodeDrop(onto, Qt::MoveAction, node.get(), Qt::LeftButton, {});
        (view->*ViewEvents::drop)(&nodeDrop);
        QVERIFY(nodeDrop.isAccepted());
        QCOMPARE(f_->shape(0), QStringLiteral("Первая(Дочь(Внучка) Сын(Младший) Вторая)"));
    }

    void dragOver_fromOutsideTheTrees_isRefused() {
        f_->open();
        f_->editOn(0);
        ArticleTreeView* view = f_->tree(0);
        std::unique_ptr<QMimeData> node(view->model()->mimeData({view->currentIndex()}));
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, node.get(), Qt::LeftButton, {});
        (view->*ViewEvents::dragEnter)(&enter);
        QVERIFY(!enter.isAccepted()); // no drag of this program is running, so it comes from elsewhere
    }

private:
    // A point of the tree's viewport at the row of `node` (or below the last row).
    static QPoint pointAt(ArticleTreeView* view, const ArticleNode* node, Spot spot) {
        // A point with negative y lies above the viewport's client area.
        if (spot == Spot::AboveClientArea)
            return {10, -5};
        if (spot == Spot::BelowLastNode) {
            // Starting from the last root, this walks down through expanded nodes to their last
            // child. For the first tree at start it stops at the collapsed Вторая; for the second
            // tree it goes from Дорв to Раздел Б.
            QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
            while (view->isExpanded(last) && view->model()->rowCount(last) > 0)
                last = view->model()->index(view->model()->rowCount(last) - 1, 0, last);
            return {view->visualRect(last).center().x(), view->visualRect(last).bottom() + 30};
        }
        const QRect caption = view->visualRect(view->articleModel()->indexOf(node));
        // 4 px left of the caption rectangle falls in the indentation of that same row.
        return spot == Spot::Caption ? caption.center() : QPoint(caption.left() - 4, caption.center().y());
    }

    std::unique_ptr<WindowFixture> f_;
};

// QTEST_MAIN creates the QApplication and runs the slots in order. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TreeDropTest)
#include "TreeDropTest.moc"
