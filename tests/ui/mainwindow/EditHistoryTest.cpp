// Undo and redo in edit mode, with the focus in a tree: every kind of change comes back exactly, tree,
// captions, texts and links, and goes again exactly; the editor keeps its own undo.
#include "LinkedBook.h"
#include "WindowFixture.h"

#include <functional>

using zelmara::ArticleNode;

namespace {

using Change = std::function<void(WindowFixture&)>;

} // namespace

// Data rows hold a std::function, which must be a registered metatype for addColumn and QFETCH.
Q_DECLARE_METATYPE(Change)

class EditHistoryTest : public QObject {
    Q_OBJECT

private slots:
    // Key shortcuts are sent as real key presses, so the window must be active before any test
    // runs. Edit mode on tree 0 is the starting point of every case.
    void init() {
        f_ = std::make_unique<WindowFixture>();
        f_->open(kLinkedBook);
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
        f_->editOn(0);
    }
    void cleanup() { f_.reset(); }

    // Each row makes one change. Several of them touch articles that others link into, so undo
    // must restore the links as well as the shape.
    void everyKindOfChange_undoneAndRedoneExactly_data() {
        QTest::addColumn<Change>("change");
        QTest::newRow("add a branch") << Change([](WindowFixture& f) {
            f.select(0, 1);
            f.addBranch();
        });
        QTest::newRow("add a subordinate branch") << Change([](WindowFixture& f) {
            f.select(0, 0);
            f.addSubBranch();
        });
        QTest::newRow("delete a branch others link into") << Change([](WindowFixture& f) {
            f.select(0, 1);
            f.deleteBranch();
        });
        QTest::newRow("delete a top-level branch others link into") << Change([](WindowFixture& f) {
            f.select(0, 5);
            f.deleteBranch();
        });
        QTest::newRow("drop a branch at the end") << Change([](WindowFixture& f) {
            f.select(0, 1);
            f.drop(belowLastRow(f.tree(0)));
        });
        QTest::newRow("rename") << Change([](WindowFixture& f) {
            f.select(0, 2);
            f.rename(QStringLiteral("Правнучка"));
        });
        // Typing alone is not a tree change. Selecting another node commits the text into node 2,
        // and that commit is the step under test.
        QTest::newRow("commit an article") << Change([](WindowFixture& f) {
            f.select(0, 2);
            f.typeAtEnd(QStringLiteral(" и <a href=\"tree3\">ссылка</a>"));
            f.select(0, 0);
        });
        QTest::newRow("a change in the second tree") << Change([](WindowFixture& f) {
            f.showTab(1);
            f.select(1, 2);
            f.drop(belowLastRow(f.tree(1)));
        });
    }
    // `after` must differ from `before`, otherwise undo and redo would be checked against nothing.
    // Both Ctrl+Shift+Z and Ctrl+Y are checked as redo.
    void everyKindOfChange_undoneAndRedoneExactly() {
        QFETCH(Change, change);
        const QString before = pictures();
        change(*f_);
        const QString after = pictures();
        QVERIFY(after != before);

        press(QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(pictures(), before);
        checkShownArticleIsSelected();

        press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QCOMPARE(pictures(), after);
        checkShownArticleIsSelected();

        press(QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(pictures(), before);
        press(QKeySequence(Qt::CTRL | Qt::Key_Y));
        QCOMPARE(pictures(), after);
        // What is redone is what the save writes.
        QVERIFY(f_->closeAsksToSave(true));
        const auto saved = f_->savedBook();
        QCOMPARE(picture(saved->first) + QStringLiteral("--\n") + picture(saved->second), after);
    }

    // Undo puts "Дочь" back in its old place, reselects it and loads its text, link included, into
    // the editor.
    void undoDelete_bringsTheBranchBackAtItsPlace_andShowsIt() {
        f_->select(0, 1);
        f_->deleteBranch();
        QCOMPARE(f_->shape(0), QStringLiteral("Первая(Сын(Младший)) Вторая"));
        press(QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(f_->shape(0), QStringLiteral("Первая(Дочь(Внучка) Сын(Младший)) Вторая"));
        QCOMPARE(f_->selectedCaption(0), QStringLiteral("Дочь"));
        QCOMPARE(f_->editor()->articleText(), QStringLiteral("Текст дочери, <a href=\"tree4\">младший</a>"));
    }

    // Ten presses each way is more than the five changes made, so the surplus presses at either
    // end must change nothing.
    void manyChanges_undoneToTheStart_andRedoneToTheEnd() {
        const QString start = pictures();
        f_->select(0, 0);
        f_->addSubBranch();
        f_->typeAtEnd(QStringLiteral("<a href=\"tree6\">вторая</a>"));
        f_->select(0, 3);
        f_->drop(belowLastRow(f_->tree(0)));
        f_->select(0, 1);
        f_->deleteBranch();
        f_->select(0, 0);
        f_->addBranch();
        const QString end = pictures();

        for (int i = 0; i < 10; ++i)
            press(QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(pictures(), start);
        for (int i = 0; i < 10; ++i)
            press(QKeySequence(Qt::CTRL | Qt::Key_Y));
        QCOMPARE(pictures(), end);
    }

    // Uncommitted typing is the newest step: the first Ctrl+Z takes back only the text and leaves
    // the added branch.
    void undo_storesWhatIsTypedFirst_andTakesThatBackFirst() {
        f_->select(0, 0);
        f_->addBranch();
        const QString added = pictures();
        f_->typeAtEnd(QStringLiteral("набрано"));
        press(QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(pictures(), added);
        QVERIFY(f_->editor()->articleText().isEmpty());
    }

    // With the focus in the editor, Ctrl+Z goes to the editor's own undo and the trees keep the
    // added branch.
    void inTheEditor_ctrlZ_undoesTypingOnly() {
        f_->select(0, 0);
        f_->addBranch();
        const QString added = pictures();
        f_->editor()->setFocus();
        QTest::keyClicks(f_->editor(), QStringLiteral("abc"));
        QTest::keyClick(f_->editor(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!f_->editor()->articleText().contains(QStringLiteral("abc")));
        QCOMPARE(pictures(), added);
    }

    // In view mode the undo action is disabled, so Ctrl+Z from the tree changes nothing.
    void viewMode_ctrlZ_changesNothing() {
        f_->select(0, 0);
        f_->addBranch();
        const QString added = pictures();
        f_->toggleEditMode();
        press(QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(pictures(), added);
        QVERIFY(!f_->action("undoAction")->isEnabled());
    }

private:
    MainWindow& w() { return f_->w(); }
    // Both trees are pictured and joined by "--\n", so a change in either tree shows up in the
    // comparison.
    QString pictures() { return picture(f_->nodes(0)) + QStringLiteral("--\n") + picture(f_->nodes(1)); }

    // A shortcut as the user types it, with the focus in the active tab's tree.
    void press(const QKeySequence& keys) { QVERIFY(pressKeysIn(f_->activeTree(), keys)); }

    // The tree on tab 1 is checked when that tab is current, otherwise the tree on tab 0. The
    // editor must show exactly the stored text of the selected node.
    void checkShownArticleIsSelected() {
        ArticleTreeView* tree = f_->tree(f_->tabs()->currentIndex() == 1 ? 1 : 0);
        QVERIFY(tree->selectedNode());
        QCOMPARE(f_->editor()->articleText(), textOf(tree->selectedNode()));
    }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(EditHistoryTest)
#include "EditHistoryTest.moc"
