// The sample book reshaped through the window: branches dropped to the top, to the end and into other
// branches, added and deleted, in both trees. Afterwards every article link, clicked, still selects the
// article it selected before; undoing everything brings back every text byte for byte.
#include "LinkedBook.h"
#include "WindowFixture.h"
#include "article/ArticleBrowser.h"

#include "zelmara/viewer/LinkScanner.h"

#include <QMap>

using zelmara::ArticleNode;

class SampleBookLinksTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    void reshapedSampleBook_everyLinkSelectsTheSameArticle_undoBringsBackEveryByte() {
        const QString book = QDir(f_->dir.path()).filePath(QStringLiteral("Morlenka.dat"));
        QVERIFY(QFile::copy(QStringLiteral(ZELMARA_SAMPLE_BOOK), book));
        QVERIFY(QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner));
        f_->openOnFolder();
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
        const QString original = picture(f_->nodes(0)) + picture(f_->nodes(1));
        const QMap<QString, QStringList> targets = followEveryLink();
        int links = 0;
        for (const QStringList& list : targets)
            links += static_cast<int>(list.size());
        QVERIFY2(links > 20, "the sample book should link its articles");

        for (int tree : {0, 1})
            reshape(tree);
        QVERIFY(picture(f_->nodes(0)) + picture(f_->nodes(1)) != original);
        QCOMPARE(followEveryLink(), targets);

        // Undo, with the focus in the tree on display (each undo shows its change on its own tab), until
        // nothing is left to undo.
        f_->editOn(0);
        for (int step = 0; step < 100; ++step) {
            const QString before = picture(f_->nodes(0)) + picture(f_->nodes(1));
            ArticleTreeView* tree = f_->tree(f_->tabs()->currentIndex() == 1 ? 1 : 0);
            tree->setFocus();
            QTest::keySequence(tree, QKeySequence(Qt::CTRL | Qt::Key_Z));
            if (picture(f_->nodes(0)) + picture(f_->nodes(1)) == before)
                break;
        }
        QCOMPARE(picture(f_->nodes(0)) + picture(f_->nodes(1)), original);
        f_->toggleEditMode();
        QCOMPARE(followEveryLink(), targets);
    }

private:
    MainWindow& w() { return f_->w(); }

    // Moves, adds and deletes in one tree, as a user would with the mouse and the tree menu.
    void reshape(int treeIndex) {
        f_->editOn(treeIndex);
        ArticleTreeView* tree = f_->tree(treeIndex);
        zelmara::ArticleTree& nodes = f_->nodes(treeIndex);
        tree->expandAll();

        // The last root onto the indentation of the first: every index moves.
        dropOnto(tree, *nodes.root(nodes.rootCount() - 1), nodes.root(0), true);
        // A node deep in the first branch to the end of the top level.
        dropBelowLastNode(tree, nodes.nodeAt(2));
        // A node into another branch, as its last child.
        dropOnto(tree, nodes.nodeAt(nodes.count() / 2), &nodes.nodeAt(1), false);
        // New branches near the top, one of them deleted again.
        f_->select(treeIndex, 1);
        f_->addSubBranch();
        f_->select(treeIndex, 0);
        f_->addBranch();
        f_->deleteBranch();
        f_->select(treeIndex, 0);
        f_->addBranch();
        f_->toggleEditMode();
    }

    void dropOnto(ArticleTreeView* tree, ArticleNode& dragged, const ArticleNode* target, bool indentation) {
        tree->expandAll();
        tree->selectNode(dragged);
        const QRect row = tree->visualRect(tree->articleModel()->indexOf(target));
        QVERIFY(
            dropSelectedNode(tree, indentation ? QPoint(row.left() - 4, row.center().y()) : row.center()));
    }

    void dropBelowLastNode(ArticleTreeView* tree, ArticleNode& dragged) {
        tree->expandAll();
        tree->selectNode(dragged);
        QVERIFY(dropSelectedNode(tree, belowLastRow(tree)));
    }

    // Clicks every article link of every article, in view mode on its subject's tab, and notes the
    // caption of the article it selects; keyed by the linking article's caption, in text order.
    QMap<QString, QStringList> followEveryLink() {
        QMap<QString, QStringList> selected;
        for (int treeIndex : {0, 1}) {
            f_->tabs()->setCurrentIndex(treeIndex);
            zelmara::ArticleTree& nodes = f_->nodes(treeIndex);
            for (int i = 0; i < nodes.count(); ++i) {
                const std::string& text = nodes.nodeAt(i).info()->html;
                const QString article = captionOf(&nodes.nodeAt(i));
                for (const zelmara::ArticleLinkAt& link : zelmara::findArticleLinks(text)) {
                    f_->browser()->followLink(fromCp1251(std::string_view(text).substr(
                        link.addressBegin, link.addressEnd - link.addressBegin)));
                    selected[article].append(captionOf(f_->tree(treeIndex)->selectedNode()));
                }
            }
        }
        return selected;
    }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(SampleBookLinksTest)
#include "SampleBookLinksTest.moc"
