// The item model follows every change of its tree, checked by Qt's model tester all along.
#include "tree/ArticleTreeModel.h"
#include "ModelShape.h"
#include "common/Cp1251Codec.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using zelmara::ArticleNode;
using zelmara::ArticleTree;
using Place = ArticleTree::Place;

namespace {

// Every node gets an empty payload, because only captions and structure matter to the model here.
std::unique_ptr<zelmara::ArticlePayload> payload() {
    return std::make_unique<zelmara::ArticlePayload>();
}

// Captions are stored as CP1251 bytes, and the model must decode them, which the Cyrillic captions
// check.
std::string cp(const QString& s) {
    return toCp1251(s).value();
}

} // namespace

// Each test starts from A(A1 A2) B, whose pre-order indices for nodeAt are A 0, A1 1, A2 2 and B
// 3.
class ArticleTreeModelTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        tree_ = std::make_unique<ArticleTree>();
        ArticleNode& a = tree_->addRoot("A", payload());
        tree_->addChild(a, "A1", payload());
        tree_->addChild(a, "A2", payload());
        tree_->addRoot("B", payload());
        model_ = std::make_unique<ArticleTreeModel>(*tree_);
        // In QtTest mode, any inconsistency in the model's signals or indexes becomes a test
        // failure during every change.
        tester_ = std::make_unique<QAbstractItemModelTester>(
            model_.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    // They are torn down in reverse of building: the tester watches the model, and the model
    // reflects the tree.
    void cleanup() {
        tester_.reset();
        model_.reset();
        tree_.reset();
    }

    // B is node 3. Row 1 under row 0 is A2, and nodeOf and indexOf must turn each into the other.
    void showsTreeWithDecodedCaptions() {
        tree_->addChild(tree_->nodeAt(3), cp(QStringLiteral("Статья")), payload());
        QCOMPARE(shapeOf(*model_), QStringLiteral("A(A1 A2) B(Статья)"));
        const QModelIndex a2 = model_->index(1, 0, model_->index(0, 0));
        QCOMPARE(ArticleTreeModel::nodeOf(a2), &tree_->nodeAt(2));
        QCOMPARE(model_->indexOf(&tree_->nodeAt(2)), a2);
        QCOMPARE(a2.data(Qt::EditRole).toString(), QStringLiteral("A2"));
        QCOMPARE(model_->columnCount(), 1);
    }

    // "mid" goes in before A2, making A2 index 3 and B index 4. C, added after B as A's sibling,
    // is index 5, so C1 goes under C. Each insertion is one rowsInserted.
    void insertions_areRowInsertions() {
        QSignalSpy inserted(model_.get(), &QAbstractItemModel::rowsInserted);
        ArticleNode& a = tree_->nodeAt(0);
        tree_->insertBefore(tree_->nodeAt(2), "mid", payload());
        tree_->addSibling(a, "C", payload());
        tree_->addChild(tree_->nodeAt(5), "C1", payload());
        QCOMPARE(inserted.count(), 3);
        QCOMPARE(shapeOf(*model_), QStringLiteral("A(A1 mid A2) B C(C1)"));
    }

    // Removing A takes its two children with it in a single rowsRemoved. The persistent index on B
    // follows B to row 0.
    void removal_isRowRemoval_andSelectionFollows() {
        QPersistentModelIndex b = model_->indexOf(&tree_->nodeAt(3));
        QSignalSpy removed(model_.get(), &QAbstractItemModel::rowsRemoved);
        tree_->remove(tree_->nodeAt(0));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(shapeOf(*model_), QStringLiteral("B"));
        QCOMPARE(b.row(), 0);
        QCOMPARE(b.data().toString(), QStringLiteral("B"));
    }

    // Node and target are the pre-order indices 0 to 3 above. In the last three rows the node is
    // moved to where it already is or into its own subtree, and the shape stays the same.
    void moves_keepPersistentIndexesOnTheirNodes_data() {
        QTest::addColumn<int>("node");
        QTest::addColumn<int>("target"); // -1: none
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("shape");
        QTest::newRow("root before root") << 3 << 0 << int(Place::Before) << QStringLiteral("B A(A1 A2)");
        QTest::newRow("child to the top level")
            << 1 << -1 << int(Place::LastRoot) << QStringLiteral("A(A2) B A1");
        QTest::newRow("child under another root")
            << 2 << 3 << int(Place::LastChildOf) << QStringLiteral("A(A1) B(A2)");
        QTest::newRow("later sibling first") << 2 << 1 << int(Place::Before) << QStringLiteral("A(A2 A1) B");
        QTest::newRow("onto its own next sibling")
            << 1 << 2 << int(Place::Before) << QStringLiteral("A(A1 A2) B");
        QTest::newRow("last child to its own parent")
            << 2 << 0 << int(Place::LastChildOf) << QStringLiteral("A(A1 A2) B");
        QTest::newRow("into its own subtree")
            << 0 << 1 << int(Place::LastChildOf) << QStringLiteral("A(A1 A2) B");
    }
    // Persistent indexes and node pointers are taken before the move. Afterwards each index must
    // still be valid, hold the same node and equal a fresh indexOf; a model reset would invalidate
    // them.
    void moves_keepPersistentIndexesOnTheirNodes() {
        QFETCH(int, node);
        QFETCH(int, target);
        QFETCH(int, place);
        QFETCH(QString, shape);
        ArticleNode& moving = tree_->nodeAt(node);
        ArticleNode* to = target >= 0 ? &tree_->nodeAt(target) : nullptr;
        QList<QPersistentModelIndex> kept;
        for (int i = 0; i < tree_->count(); ++i)
            kept.append(model_->indexOf(&tree_->nodeAt(i)));
        QList<const ArticleNode*> nodes;
        for (int i = 0; i < tree_->count(); ++i)
            nodes.append(&tree_->nodeAt(i));

        tree_->move(moving, to, static_cast<Place>(place));

        QCOMPARE(shapeOf(*model_), shape);
        for (int i = 0; i < kept.size(); ++i) {
            QVERIFY(kept[i].isValid());
            QCOMPARE(ArticleTreeModel::nodeOf(kept[i]), nodes[i]);
            QCOMPARE(QModelIndex(kept[i]), model_->indexOf(nodes[i]));
        }
    }

    // A rename is a single dataChanged, and its first index is the renamed node's.
    void rename_isDataChange() {
        QSignalSpy changed(model_.get(), &QAbstractItemModel::dataChanged);
        tree_->setCaption(tree_->nodeAt(1), cp(QStringLiteral("Новая ветвь")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>(), model_->indexOf(&tree_->nodeAt(1)));
        QCOMPARE(shapeOf(*model_), QStringLiteral("A(Новая ветвь A2) B"));
    }

    // clear() is reported as one modelReset, leaving no rows.
    void clear_isReset() {
        QSignalSpy reset(model_.get(), &QAbstractItemModel::modelReset);
        tree_->clear();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model_->rowCount(), 0);
    }

    // Nodes added through a Batch produce no rowsInserted. They come out as one modelReset by the
    // time the batch leaves scope.
    void batchLoad_isOneReset() {
        QSignalSpy reset(model_.get(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model_.get(), &QAbstractItemModel::rowsInserted);
        {
            ArticleTree::Batch batch(*tree_);
            ArticleNode& c = batch.addRoot("C", payload());
            batch.addChild(c, "C1", payload());
        }
        QCOMPARE(reset.count(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(shapeOf(*model_), QStringLiteral("A(A1 A2) B C(C1)"));
    }

private:
    // Members are destroyed in reverse order, which is the same order as in cleanup: tester,
    // model, then tree.
    std::unique_ptr<ArticleTree> tree_;
    std::unique_ptr<ArticleTreeModel> model_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

QTEST_MAIN(ArticleTreeModelTest)
#include "ArticleTreeModelTest.moc"
