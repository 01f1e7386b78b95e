// The selection in the subject trees: across the whole row in view mode, behind the caption alone in
// edit mode.
#include "WindowFixture.h"

#include <QImage>

class TreeHighlightTest : public QObject {
    Q_OBJECT

private slots:
    // The book is opened for every row; the tests below enter edit mode themselves when they need
    // it.
    void init() {
        f_ = std::make_unique<WindowFixture>();
        f_->open();
    }
    void cleanup() { f_.reset(); }

    // Probed in the row of "Дочь", a child, so that the row has indentation left of its caption.
    void selection_wholeRowInViewModeOnly_data() {
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("highlighted");
        QTest::newRow("view mode, indentation") << false << QStringLiteral("indentation") << true;
        QTest::newRow("view mode, caption") << false << QStringLiteral("caption") << true;
        QTest::newRow("view mode, right of the caption") << false << QStringLiteral("right") << true;
        QTest::newRow("edit mode, indentation") << true << QStringLiteral("indentation") << false;
        QTest::newRow("edit mode, caption") << true << QStringLiteral("caption") << true;
        QTest::newRow("edit mode, right of the caption") << true << QStringLiteral("right") << false;
    }
    void selection_wholeRowInViewModeOnly() {
        QFETCH(bool, editMode);
        QFETCH(QString, where);
        QFETCH(bool, highlighted);
        if (editMode)
            f_->editOn(0);
        f_->select(0, 1);
        ArticleTreeView* tree = f_->tree(0);
        const QRect item = tree->visualRect(tree->currentIndex());
        // Дочь is a child, so its caption starts right of the indentation. The probe at x = 2 then
        // falls in the indentation of the same row.
        QVERIFY(item.left() > 4);
        const QImage image = tree->viewport()->grab().toImage();
        const int y = item.center().y();
        // The probes are 2 px inside the indentation, 1 px into the caption rectangle, and 3 px
        // from the viewport's right edge, all on the row's middle line.
        const int x = where == QLatin1String("indentation") ? 2
                      : where == QLatin1String("caption")   ? item.left() + 1
                                                            : image.width() - 3;
        const QColor highlight = tree->palette().color(QPalette::Highlight);
        // The pixel must match the palette's highlight colour exactly where a highlight is
        // expected, and differ from it elsewhere.
        QCOMPARE(QColor(image.pixel(x, y)) == highlight, highlighted);
    }

    // Highlighted behind the caption alone, the caption is drawn exactly as with the whole row.
    void editMode_captionDrawnWhole_data() {
        QTest::addColumn<int>("node");
        QTest::newRow("Первая") << 0;
        QTest::newRow("Дочь") << 1;
        QTest::newRow("Младший") << 4;
        QTest::newRow("Вторая") << 5;
    }
    void editMode_captionDrawnWhole() {
        QFETCH(int, node);
        ArticleTreeView* tree = f_->tree(0);
        // Expanding all nodes makes Младший (4), under the collapsed Сын, visible so it can be
        // selected and grabbed.
        tree->expandAll();
        f_->select(0, node);
        const QRect item = tree->visualRect(tree->currentIndex());
        // The grab covers the caption text plus 6 px. It is taken first in view mode, with the
        // whole row highlighted, and then in edit mode, and the two images must be identical.
        const QRect caption(item.left(), item.top(),
                            tree->fontMetrics().horizontalAdvance(captionOf(tree->selectedNode())) + 6,
                            item.height());
        const QImage wholeRow = tree->viewport()->grab(caption).toImage();
        f_->editOn(0);
        f_->select(0, node);
        QCOMPARE(tree->viewport()->grab(caption).toImage(), wholeRow);
    }

private:
    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(TreeHighlightTest)
#include "TreeHighlightTest.moc"
