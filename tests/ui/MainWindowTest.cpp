// The main window as the program opens it, on a fresh copy of a small book each time.
#include "ArticleBrowser.h"
#include "ArticleEditor.h"
#include "ArticleTreeModel.h"
#include "ArticleTreeView.h"
#include "BevelPanel.h"
#include "BookFixture.h"
#include "EditorToolbar.h"
#include "OpenMainWindow.h"
#include "QtEditorClipboard.h"
#include "ScriptedPrompts.h"
#include "TForm1.h"
#include "TestPage.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using zelmara::ArticleNode;

namespace {

// Returns an empty string for a null node, so a comparison against an expected caption fails with
// a readable value instead of dereferencing null; otherwise the node's caption is converted from
// its CP1251 bytes.
QString caption(const ArticleNode* node) {
    return node ? fromCp1251(node->caption()) : QString();
}

} // namespace

// QtTest runs each private slot below as one test, calling init() before it and cleanup() after
// it, so every test writes its own data file into a fresh folder and opens its own window through
// open() or openWithout().
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A new temporary folder per test keeps one test's data file, or the folder standing in its
    // place, from reaching the next; fresh prompts start with empty errors and questions lists,
    // which many tests assert.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        prompts_ = std::make_unique<ScriptedPrompts>();
    }
    // The window goes first because it was opened with references to the prompts and the
    // clipboard, and its book came from the folder; the prompts and then the folder are released
    // only after it.
    void cleanup() {
        window_.reset();
        prompts_.reset();
        dir_.reset();
    }

    // At start-up tab 0 is current, and each tree selects its absolute node 0. The browser shows
    // the article's caption in capitals ahead of its text, while the hidden editor holds the same
    // article as raw HTML, unmodified, with the caret at 0.
    void startUp_showsFirstArticleOfFirstSubject() {
        open();
        QCOMPARE(w().PageControl1->currentIndex(), 0);
        QCOMPARE(caption(w().currentNode()), QStringLiteral("Первая"));
        QCOMPARE(w().currentNode(), &w().book().first.nodeAt(0));
        QCOMPARE(w().TreeView1->selectedNode(), &w().book().first.nodeAt(0));
        QCOMPARE(w().TreeView2->selectedNode(), &w().book().second.nodeAt(0));

        const QString page = w().WebBrowser1->toPlainText();
        QVERIFY2(page.startsWith(QStringLiteral("ПЕРВАЯ")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("Текст первой статьи")));
        QCOMPARE(w().Memo1->articleText(), QStringLiteral("<p>Текст первой статьи</p>"));
        QVERIFY(!w().Memo1->isArticleModified());
        QCOMPARE(w().Memo1->textCursor().position(), 0);
        QVERIFY(prompts_->errors.isEmpty());
    }

    // Exactly one level is opened: each tree's node 0 is expanded, while each of its direct
    // children, walked through firstChild and nextSibling, stays collapsed.
    void startUp_expandsBothFirstNodesOneLevel() {
        open();
        for (ArticleTreeView* tree : {w().TreeView1, w().TreeView2}) {
            const ArticleNode& first = tree->articleTree().nodeAt(0);
            QVERIFY(tree->isExpanded(tree->articleModel()->indexOf(&first)));
            for (const ArticleNode* child = first.firstChild(); child; child = child->nextSibling())
                QVERIFY(!tree->isExpanded(tree->articleModel()->indexOf(child)));
        }
    }

    // View mode hides the editing widgets (Panel2, Memo1, Label23) and the test page (Panel3), and
    // the browser fills Panel1 exactly.
    void startUp_viewModeLayout() {
        open();
        QVERIFY(w().Panel2->isHidden());
        QVERIFY(w().Memo1->isHidden());
        QVERIFY(w().findChild<QLabel*>(QStringLiteral("Label23"))->isHidden());
        QVERIFY(w().Panel3->isHidden());
        QVERIFY(w().WebBrowser1->isVisible());
        QCOMPARE(w().WebBrowser1->geometry(), w().Panel1->rect());
        QCOMPARE(w().windowTitle(), QStringLiteral("Зелмара."));
        // The widths add up: 222 for PageControl1, plus a 3-pixel splitter handle, plus 585 for
        // Panel1, gives 810.
        QCOMPARE(w().centralWidget()->size(), QSize(810, 599));
        QCOMPARE(w().PageControl1->width(), 222);
        QCOMPARE(w().Splitter1->handleWidth(), 3);
        QCOMPARE(w().Panel1->width(), 585);
        // The right edge of the last of the four tabs lies inside the tab widget, so the tab bar
        // has nothing to scroll.
        QVERIFY(w().PageControl1->tabBar()->tabRect(3).right() < w().PageControl1->width()); // no scrolling
        const QStringList tabs = {w().PageControl1->tabText(0), w().PageControl1->tabText(1),
                                  w().PageControl1->tabText(2), w().PageControl1->tabText(3)};
        QCOMPARE(tabs, QStringList({QStringLiteral("Морленка"), QStringLiteral("Дорв"),
                                    QStringLiteral("Тест"), QStringLiteral("About")}));
    }

    // Both trees are navigation only: no header, indentation 19, no editing, and whole rows
    // selected. The highlight colour is the same whether the tree is active or inactive, so the
    // selection stays visible after focus moves to the browser.
    void trees_readOnlyRowSelectingNavigation() {
        open();
        for (ArticleTreeView* tree : {w().TreeView1, w().TreeView2}) {
            QVERIFY(tree->isHeaderHidden());
            QCOMPARE(tree->indentation(), 19);
            QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
            QCOMPARE(tree->selectionBehavior(), QAbstractItemView::SelectRows);
            QCOMPARE(tree->palette().color(QPalette::Inactive, QPalette::Highlight),
                     tree->palette().color(QPalette::Active, QPalette::Highlight));
        }
    }

    void rightClick_selectsAndShowsNodeUnderMouse() {
        open();
        ArticleTreeView* tree = w().TreeView1;
        // Absolute index 5 in the first tree; its page contains "Вторая статья".
        const ArticleNode& second = w().book().first.nodeAt(5);
        const QRect row = tree->visualRect(tree->articleModel()->indexOf(&second));
        // visualRect gives an invalid rectangle for a row that is not laid out, so this guards the
        // click from landing off the row.
        QVERIFY(row.isValid());
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, row.center());
        QCOMPARE(tree->selectedNode(), &second);
        QCOMPARE(w().currentNode(), &second);
        QVERIFY(w().WebBrowser1->toPlainText().contains(QStringLiteral("Вторая статья")));
    }

    // Each subject tab shows whatever its own tree has selected. Tab 1 shows Дорв, whose page
    // lists its sections, and going back to tab 0 brings back the first tree's article.
    void tabs_subjectTabShowsThatTreesSelectedNode() {
        open();
        w().PageControl1->setCurrentIndex(1);
        QCOMPARE(caption(w().currentNode()), QStringLiteral("Дорв"));
        const QString page = w().WebBrowser1->toPlainText();
        QVERIFY2(page.contains(QStringLiteral("ДОРВ")) && page.contains(QStringLiteral("Раздел А")) &&
                     page.contains(QStringLiteral("Раздел Б")),
                 qPrintable(page));
        QVERIFY(w().Panel1->isVisible());

        w().PageControl1->setCurrentIndex(0);
        QCOMPARE(caption(w().currentNode()), QStringLiteral("Первая"));
        QVERIFY(w().WebBrowser1->toPlainText().contains(QStringLiteral("Текст первой статьи")));
    }

    // The test tab swaps Panel1 for Panel3, which has the same 585-pixel width, and leaves the
    // current node alone. The About tab, opened after it, keeps Panel3 on display.
    void tabs_testTabShowsCentredTestPage_aboutKeepsIt() {
        open();
        ArticleNode* current = w().currentNode();
        w().PageControl1->setCurrentIndex(2);
        QVERIFY(w().Panel3->isVisible());
        QVERIFY(w().Panel1->isHidden());
        QCOMPARE(w().Panel3->width(), 585);
        // Both positions agree with centring a Panel7 313 pixels wide: (585 - 313) / 2 = 136 here,
        // and (300 - 313) / 2 = -6 in narrowWindow_testFrameCutOnBothSides.
        QCOMPARE(w().Panel3->Panel7->pos(), QPoint(136, 130));
        QCOMPARE(w().currentNode(), current);

        w().PageControl1->setCurrentIndex(3);
        QVERIFY(w().Panel3->isVisible());
        QVERIFY(w().Panel1->isHidden());
    }

    // The About tab keeps whatever the previous tab showed. After a subject tab that is Panel1
    // with the same page text and the same current node, not Panel3.
    void tabs_aboutAfterSubjectKeepsItsPage() {
        open();
        w().PageControl1->setCurrentIndex(1);
        const QString page = w().WebBrowser1->toPlainText();
        w().PageControl1->setCurrentIndex(3);
        QVERIFY(w().Panel1->isVisible());
        QVERIFY(w().Panel3->isHidden());
        QCOMPARE(w().WebBrowser1->toPlainText(), page);
        QCOMPARE(caption(w().currentNode()), QStringLiteral("Дорв"));
    }

    void narrowWindow_testFrameCutOnBothSides() {
        open();
        w().PageControl1->setCurrentIndex(2);
        // 222 + 3 + 300 leaves exactly 300 pixels for the right-hand panel; the layout settles
        // after the resize event, hence QTRY_COMPARE below.
        w().resize(222 + 3 + 300, 599);
        QTRY_COMPARE(w().Panel3->width(), 300);
        QCOMPARE(w().Panel3->Panel7->pos(), QPoint(-6, 130));
    }

    // Columns: the tab made current, the address the browser asks about, whether the second tree
    // should take the link, and the caption expected at the link's absolute index in that tree.
    // Rows show the "about:blank" prefix being ignored and "TREE" being matched in any case. On
    // tab 3, "tree2" resolves in the first tree, to Внучка.
    void articleLink_selectsAndExpandsTargetInActiveTree_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("secondTree");
        QTest::addColumn<QString>("target");
        QTest::newRow("child link") << 0 << QStringLiteral("tree3") << false << QStringLiteral("Сын");
        QTest::newRow("behind about:blank, any case")
            << 0 << QStringLiteral("about:blankTREE3") << false << QStringLiteral("Сын");
        QTest::newRow("second subject") << 1 << QStringLiteral("tree2") << true << QStringLiteral("Раздел Б");
        QTest::newRow("About tab uses the first tree")
            << 3 << QStringLiteral("tree2") << false << QStringLiteral("Внучка");
    }
    // Emitting beforeNavigate by hand stands in for the browser asking; the window must set cancel
    // so the browser itself goes nowhere, and must select, expand and show the target in the tree
    // the tab uses.
    void articleLink_selectsAndExpandsTargetInActiveTree() {
        QFETCH(int, tab);
        QFETCH(QString, address);
        QFETCH(bool, secondTree);
        QFETCH(QString, target);
        open();
        w().PageControl1->setCurrentIndex(tab);
        ArticleTreeView* tree = secondTree ? w().TreeView2 : w().TreeView1;

        bool cancel = false;
        emit w().WebBrowser1->beforeNavigate(address, &cancel);

        QVERIFY(cancel);
        QCOMPARE(caption(w().currentNode()), target);
        QCOMPARE(tree->selectedNode(), w().currentNode());
        QVERIFY(tree->isExpanded(tree->articleModel()->indexOf(w().currentNode())));
        QVERIFY(w().WebBrowser1->toPlainText().startsWith(target.toUpper()));
        QVERIFY(prompts_->errors.isEmpty());
    }

    void childListLink_clickedInPage_showsChild() {
        open();
        // followLink goes through the browser's own link handling, unlike the direct emit in the
        // tests above.
        w().PageControl1->setCurrentIndex(1); // Дорв: a page of links to its children
        w().WebBrowser1->followLink(QStringLiteral("tree1"));
        QCOMPARE(caption(w().currentNode()), QStringLiteral("Раздел А"));
        QVERIFY(w().WebBrowser1->toPlainText().contains(QStringLiteral("Текст А")));
    }

    // The first tree's node 5 exists (see rightClick_selectsAndShowsNodeUnderMouse), so "tree6" is
    // one past its last absolute index.
    void badLinkIndex_showsInvalidIndex_changesNothing_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("past the last node") << QStringLiteral("tree6");
        QTest::newRow("negative") << QStringLiteral("tree-1");
    }
    // An out-of-range index produces exactly one "Invalid index" error. Navigation is still
    // cancelled, and the current node, the tree selection and the page stay as they were.
    void badLinkIndex_showsInvalidIndex_changesNothing() {
        QFETCH(QString, address);
        open();
        ArticleNode* current = w().currentNode();
        const QString page = w().WebBrowser1->toPlainText();

        bool cancel = false;
        emit w().WebBrowser1->beforeNavigate(address, &cancel);

        QCOMPARE(prompts_->errors, QStringList{QStringLiteral("Invalid index")});
        QVERIFY(cancel);
        QCOMPARE(w().currentNode(), current);
        QCOMPARE(w().TreeView1->selectedNode(), current);
        QCOMPARE(w().WebBrowser1->toPlainText(), page);
    }

    // Only addresses that start with "tree", possibly after "about:blank", are taken.
    // "blankabout:tree1" shows that the prefix must match from the first character. The others
    // leave cancel false and change nothing.
    void otherAddresses_goAheadUntouched() {
        open();
        ArticleNode* current = w().currentNode();
        for (const QString& address : {QStringLiteral("about:blank"), QStringLiteral("https://example.org/"),
                                       QStringLiteral("blankabout:tree1")}) {
            bool cancel = false;
            emit w().WebBrowser1->beforeNavigate(address, &cancel);
            QVERIFY2(!cancel, qPrintable(address));
        }
        QCOMPARE(w().currentNode(), current);
        QVERIFY(prompts_->errors.isEmpty());
    }

    // The window must be active for the Ctrl+E shortcut to be delivered. One key click with the
    // tree focused and one with the browser focused must give exactly two triggers of mEdit1.
    void ctrlE_reachesHiddenEditItemFromAnywhere() {
        open();
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
        QSignalSpy triggered(w().mEdit1, &QAction::triggered);
        QTest::keyClick(w().TreeView1, Qt::Key_E, Qt::ControlModifier);
        QTest::keyClick(w().WebBrowser1, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(triggered.count(), 2);
    }

    // The test page is set up before any tab shows it: Label7 reads "1 из 138", Label2 holds text,
    // and Button2 is disabled, all without asking the user anything.
    void testPage_readyAtStartUp() {
        open();
        QCOMPARE(w().Panel3->Label7->text(), QStringLiteral("1 из 138"));
        QVERIFY(!w().Panel3->Label2->text().isEmpty());
        QVERIFY(!w().Panel3->Button2->isEnabled());
        QVERIFY(prompts_->questions.isEmpty()); // the start-up restart asks nothing
    }

    // A folder with no data file is a normal start: no error, and no unreadable flag.
    void noDataFile_startsWithEmptyTreesAndEmptyPage() {
        openWithout();
        QVERIFY(prompts_->errors.isEmpty());
        QVERIFY(!w().book().fileUnreadable);
        expectEmptyStart();
    }

    // The error is shown once and the flag is kept on the book; expectEmptyStart() then checks
    // that the window still opens empty and usable.
    void unreadableDataFile_showsErrorAndRemembersIt() {
        // A folder in the data file's place cannot be read, whoever runs the test.
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("Morlenka.dat")));
        openWithout();
        QCOMPARE(prompts_->errors.size(), 1);
        QVERIFY2(prompts_->errors.first().startsWith(QStringLiteral("Cannot open file")),
                 qPrintable(prompts_->errors.first()));
        QVERIFY(w().book().fileUnreadable);
        expectEmptyStart();
    }

    // An empty first section leaves the current node null on tab 0, both at start-up and after
    // returning from a non-empty second subject.
    void emptyFirstSection_showsEmptyPage_secondSubjectWorks() {
        writeDataFile(*dir_, QStringLiteral("<Morlenka></Morlenka><Dorv><Item><Caption>Один</Caption>"
                                            "<Text>Только он</Text></Item></Dorv>"));
        openWithout();
        QCOMPARE(w().book().first.count(), 0);
        QCOMPARE(w().currentNode(), nullptr);
        QVERIFY(w().WebBrowser1->toPlainText().isEmpty());

        w().PageControl1->setCurrentIndex(1);
        QCOMPARE(caption(w().currentNode()), QStringLiteral("Один"));
        w().PageControl1->setCurrentIndex(0);
        QCOMPARE(w().currentNode(), nullptr);
        QVERIFY(w().WebBrowser1->toPlainText().isEmpty());
    }

private:
    void open() {
        // Writes the fixture book over any data file the folder holds, then opens it.
        writeDataFile(*dir_, kFixtureBook);
        openWithout();
    }
    // Opens on whatever the folder holds.
    void openWithout() {
        window_ = openMainWindow(folderPath(*dir_), *prompts_, clipboard_);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    // Valid only after open() or openWithout() has set window_.
    TForm1& w() { return *window_; }

    // An empty book leaves the current node null on both subject tabs, and the test page on tab 2
    // is still ready with its first item.
    void expectEmptyStart() {
        QCOMPARE(w().book().first.count(), 0);
        QCOMPARE(w().book().second.count(), 0);
        QCOMPARE(w().currentNode(), nullptr);
        QVERIFY(w().WebBrowser1->toPlainText().isEmpty());
        QVERIFY(w().Memo1->articleText().isEmpty());
        QVERIFY(!w().Memo1->isArticleModified());
        w().PageControl1->setCurrentIndex(1);
        QCOMPARE(w().currentNode(), nullptr);
        w().PageControl1->setCurrentIndex(2);
        QCOMPARE(w().Panel3->Label7->text(), QStringLiteral("1 из 138"));
    }

    // The folder and the prompts are held by pointer so init() can replace them for each test.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedPrompts> prompts_;
    // Unlike the members around it, the clipboard is never recreated: it lives as long as the test
    // object and serves every window.
    QtEditorClipboard clipboard_;
    // Declared last, so it is destroyed first if the object dies, ahead of the clipboard and
    // prompts it was opened with.
    std::unique_ptr<TForm1> window_;
};

// Builds main() to run every private slot; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
