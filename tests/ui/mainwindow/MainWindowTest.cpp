// The main window as the program opens it, on a fresh copy of a small book each time.
#include "WindowFixture.h"
#include "common/UiLooks.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>

using zelmara::ArticleNode;

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Only the fixture is built here, not the window, because some tests must first set readAhead
    // or change the folder before they open it.
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    // The start-up check runs twice, once for each row that readAheadRows adds.
    void startUp_showsFirstArticleOfFirstSubject_data() { readAheadRows(); }
    void startUp_showsFirstArticleOfFirstSubject() {
        QFETCH(bool, readAhead);
        // The row's choice is handed to the fixture before open(), the step it concerns.
        f_->readAhead = readAhead;
        f_->open();
        QCOMPARE(f_->tabs()->currentIndex(), 0);
        QCOMPARE(f_->selectedCaption(0), QStringLiteral("Первая"));
        // Both trees have their first node selected, the second one too, although tab 0 is
        // showing.
        QCOMPARE(f_->tree(0)->selectedNode(), &f_->node(0, 0));
        QCOMPARE(f_->tree(1)->selectedNode(), &f_->node(1, 0));

        const QString page = f_->browser()->toPlainText();
        // The page opens with the caption in capitals ("Первая" becomes "ПЕРВАЯ"), the same rule
        // the link test checks with target.toUpper().
        QVERIFY2(page.startsWith(QStringLiteral("ПЕРВАЯ")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("Текст первой статьи")));
        // The source reaches the editor once edit mode starts.
        f_->toggleEditMode();
        // The editor holds the HTML source with its <p> tags, while the browser shows only the
        // plain text.
        QCOMPARE(f_->editor()->articleText(), QStringLiteral("<p>Текст первой статьи</p>"));
        // Loading the source doesn't count as a change, and the caret starts at position 0.
        QVERIFY(!f_->editor()->isArticleModified());
        QCOMPARE(f_->editor()->textCursor().position(), 0);
        // prompts.errors records the error prompts the window would have shown; a normal start has
        // none.
        QVERIFY(f_->prompts.errors.isEmpty());
    }

    void startUp_expandsBothFirstNodesOneLevel() {
        f_->open();
        // The second tree is checked as well, though its tab is not showing.
        for (ArticleTreeView* tree : {f_->tree(0), f_->tree(1)}) {
            const ArticleNode& first = tree->articleTree().nodeAt(0);
            QVERIFY(tree->isExpanded(tree->articleModel()->indexOf(&first)));
            // None of the first node's direct children is expanded, so start-up opens exactly one
            // level; the loop walks the children through firstChild and nextSibling.
            for (const ArticleNode* child = first.firstChild(); child; child = child->nextSibling())
                QVERIFY(!tree->isExpanded(tree->articleModel()->indexOf(child)));
        }
    }

    void startUp_viewModeLayout() {
        f_->open();
        // View mode hides everything edit mode adds (toolbar, editor, banner), and the test page
        // belongs to tab 2.
        QVERIFY(f_->toolbar()->isHidden());
        QVERIFY(f_->editor()->isHidden());
        QVERIFY(f_->child<QLabel>("editModeBanner")->isHidden());
        QVERIFY(f_->testPage()->isHidden());
        QVERIFY(f_->browser()->isVisible());
        // The browser covers the whole article panel, with no margin.
        QCOMPARE(f_->browser()->geometry(), f_->articlePanel()->rect());
        QCOMPARE(w().windowTitle(), QStringLiteral("Зелмара."));
        // The sizes add up: 222 for the tabs, 3 for the splitter handle and 585 for the article
        // panel make 810.
        QCOMPARE(w().centralWidget()->size(), QSize(810, 599));
        QCOMPARE(f_->tabs()->width(), 222);
        QCOMPARE(f_->child<QSplitter>("splitter")->handleWidth(), 3);
        QCOMPARE(f_->articlePanel()->width(), 585);
        // The right edge of the last tab (index 3) lies inside the tabs widget, so all four
        // captions fit.
        QVERIFY(f_->tabs()->tabBar()->tabRect(3).right() < f_->tabs()->width()); // no scrolling
        const QStringList tabs = {f_->tabs()->tabText(0), f_->tabs()->tabText(1), f_->tabs()->tabText(2),
                                  f_->tabs()->tabText(3)};
        QCOMPARE(tabs, QStringList({QStringLiteral("Морленка"), QStringLiteral("Дорв"),
                                    QStringLiteral("Тест"), QStringLiteral("About")}));
    }

    void trees_readOnlyRowSelectingNavigation() {
        f_->open();
        for (ArticleTreeView* tree : {f_->tree(0), f_->tree(1)}) {
            QVERIFY(tree->isHeaderHidden());
            QCOMPARE(tree->indentation(), 19);
            QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
            QCOMPARE(tree->selectionBehavior(), QAbstractItemView::SelectRows);
            // The inactive highlight equals the active one, so the selected row keeps its colour
            // when the focus moves to the page.
            QCOMPARE(tree->palette().color(QPalette::Inactive, QPalette::Highlight),
                     tree->palette().color(QPalette::Active, QPalette::Highlight));
        }
    }

    void rightClick_selectsAndShowsNodeUnderMouse() {
        f_->open();
        ArticleTreeView* tree = f_->tree(0);
        const ArticleNode& second = f_->node(0, 5);
        // A valid rect shows the node's row is laid out, so the click at its centre lands on that
        // row.
        const QRect row = tree->visualRect(tree->articleModel()->indexOf(&second));
        QVERIFY(row.isValid());
        // A right click, not only a left one, must select the row and show its article.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, row.center());
        QCOMPARE(tree->selectedNode(), &second);
        QVERIFY(f_->browser()->toPlainText().contains(QStringLiteral("Вторая статья")));
    }

    void tabs_subjectTabShowsThatTreesSelectedNode() {
        f_->open();
        f_->showTab(1);
        QCOMPARE(f_->selectedCaption(1), QStringLiteral("Дорв"));
        const QString page = f_->browser()->toPlainText();
        // The subject's root page lists its sections, so its plain text holds both section
        // captions.
        QVERIFY2(page.contains(QStringLiteral("ДОРВ")) && page.contains(QStringLiteral("Раздел А")) &&
                     page.contains(QStringLiteral("Раздел Б")),
                 qPrintable(page));
        QVERIFY(f_->articlePanel()->isVisible());

        // Going back to tab 0 brings back the first tree's selection and page, so each subject tab
        // keeps its own tree state.
        f_->showTab(0);
        QCOMPARE(f_->selectedCaption(0), QStringLiteral("Первая"));
        QVERIFY(f_->browser()->toPlainText().contains(QStringLiteral("Текст первой статьи")));
    }

    void tabs_testTabShowsCentredTestPage_aboutKeepsIt() {
        f_->open();
        ArticleNode* current = f_->tree(0)->selectedNode();
        const QString page = f_->page();
        f_->showTab(2);
        QVERIFY(f_->testPage()->isVisible());
        QVERIFY(f_->articlePanel()->isHidden());
        // The test page takes the article panel's width of 585.
        QCOMPARE(f_->testPage()->width(), 585);
        // The frame is centred: (585 − 313) / 2 = 136 from the left, with 313 the frame width
        // checked in the narrowest-window test, and 130 from the top.
        QCOMPARE(f_->child<QWidget>("testFrame")->pos(), QPoint(136, 130));
        // Showing the test page leaves the first tree's selection alone.
        QCOMPARE(f_->tree(0)->selectedNode(), current);

        // About after Test keeps the test page showing instead of the article panel.
        f_->showTab(3);
        QVERIFY(f_->testPage()->isVisible());
        QVERIFY(f_->articlePanel()->isHidden());
        f_->showTab(0);
        // The first tab's page is the same as before the visits to Test and About.
        QCOMPARE(f_->page(), page);
    }

    void tabs_aboutAfterSubjectKeepsItsPage() {
        f_->open();
        // Unlike the test above, About is reached from a subject tab, so the article panel with
        // that subject's page stays.
        f_->tabs()->setCurrentIndex(1);
        const QString page = f_->browser()->toPlainText();
        f_->tabs()->setCurrentIndex(3);
        QVERIFY(f_->articlePanel()->isVisible());
        QVERIFY(f_->testPage()->isHidden());
        QCOMPARE(f_->browser()->toPlainText(), page);
        QCOMPARE(f_->selectedCaption(1), QStringLiteral("Дорв"));
    }

    // The window's minimum keeps the test page wider than its frame, so the frame is never cut (a page
    // narrower than the frame would cut it on both sides; see the test page's own tests).
    void narrowestWindow_testFrameCentredAndWhole() {
        f_->open();
        f_->tabs()->setCurrentIndex(2);
        // A width of 1 is below any minimum, so the window settles at minimumWidth; QTRY_COMPARE
        // waits until the resize has taken effect.
        w().resize(1, 599);
        QTRY_COMPARE(w().width(), w().minimumWidth());
        const int pageWidth = f_->testPage()->width();
        QVERIFY(pageWidth >= 313);
        // Same centring rule at the narrowest width; for an odd difference the integer division
        // drops the half pixel, e.g. a page of 320 gives x = 3.
        QCOMPARE(f_->child<QWidget>("testFrame")->pos(), QPoint((pageWidth - 313) / 2, 130));
    }

    void articleLink_selectsAndExpandsTargetInActiveTree_data() {
        // Each row gives the tab to show, the address the browser would go to, which tree should
        // act, and the caption expected to be selected.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("secondTree");
        QTest::addColumn<QString>("target");
        QTest::newRow("child link") << 0 << QStringLiteral("tree3") << false << QStringLiteral("Сын");
        QTest::newRow("behind about:blank, any case")
            << 0 << QStringLiteral("about:blankTREE3") << false << QStringLiteral("Сын");
        QTest::newRow("second subject") << 1 << QStringLiteral("tree2") << true << QStringLiteral("Раздел Б");
        // On the About tab links act on the first tree, so the same tree2 selects "Внучка" there
        // but "Раздел Б" on tab 1: the index counts within the acting tree.
        QTest::newRow("About tab uses the first tree")
            << 3 << QStringLiteral("tree2") << false << QStringLiteral("Внучка");
    }
    void articleLink_selectsAndExpandsTargetInActiveTree() {
        QFETCH(int, tab);
        QFETCH(QString, address);
        QFETCH(bool, secondTree);
        QFETCH(QString, target);
        f_->open();
        f_->tabs()->setCurrentIndex(tab);
        ArticleTreeView* tree = secondTree ? f_->tree(1) : f_->tree(0);

        bool cancel = false;
        // The browser's signal is emitted directly, as a navigation would emit it, with a flag
        // that the handler sets to stop the browser loading the address.
        emit f_->browser()->beforeNavigate(address, &cancel);

        QVERIFY(cancel);
        QCOMPARE(captionOf(tree->selectedNode()), target);
        // The target is expanded as well as selected.
        QVERIFY(tree->isExpanded(tree->currentIndex()));
        QVERIFY(f_->browser()->toPlainText().startsWith(target.toUpper()));
        QVERIFY(f_->prompts.errors.isEmpty());
    }

    void childListLink_clickedInPage_showsChild() {
        f_->open();
        f_->tabs()->setCurrentIndex(1); // Дорв: a page of links to its children
        // followLink goes through the browser, as a click in the page does, instead of emitting
        // the signal from the test.
        f_->browser()->followLink(QStringLiteral("tree1"));
        QCOMPARE(f_->selectedCaption(1), QStringLiteral("Раздел А"));
        QVERIFY(f_->browser()->toPlainText().contains(QStringLiteral("Текст А")));
    }

    void badLinkIndex_showsInvalidIndex_changesNothing_data() {
        QTest::addColumn<QString>("address");
        // tree6 lies past the first tree's last node, and tree-1 checks that a minus sign is
        // refused.
        QTest::newRow("past the last node") << QStringLiteral("tree6");
        QTest::newRow("negative") << QStringLiteral("tree-1");
    }
    void badLinkIndex_showsInvalidIndex_changesNothing() {
        QFETCH(QString, address);
        f_->open();
        ArticleNode* current = f_->tree(0)->selectedNode();
        const QString page = f_->browser()->toPlainText();

        bool cancel = false;
        emit f_->browser()->beforeNavigate(address, &cancel);

        // Exactly one "Invalid index" error; the navigation is still cancelled, and neither the
        // selection nor the page changes.
        QCOMPARE(f_->prompts.errors, QStringList{QStringLiteral("Invalid index")});
        QVERIFY(cancel);
        QCOMPARE(f_->tree(0)->selectedNode(), current);
        QCOMPARE(f_->browser()->toPlainText(), page);
    }

    void otherAddresses_goAheadUntouched() {
        f_->open();
        ArticleNode* current = f_->tree(0)->selectedNode();
        const QString page = f_->browser()->toPlainText();
        // None of these is a link the window takes: plain about:blank, a web address, and "tree1"
        // behind a prefix that is not "about:blank", so cancel must stay false for each.
        for (const QString& address : {QStringLiteral("about:blank"), QStringLiteral("https://example.org/"),
                                       QStringLiteral("blankabout:tree1")}) {
            bool cancel = false;
            emit f_->browser()->beforeNavigate(address, &cancel);
            QVERIFY2(!cancel, qPrintable(address));
        }
        QCOMPARE(f_->tree(0)->selectedNode(), current);
        QCOMPARE(f_->browser()->toPlainText(), page);
        QVERIFY(f_->prompts.errors.isEmpty());
    }

    void ctrlE_reachesHiddenEditItemFromAnywhere() {
        f_->open();
        w().activateWindow();
        // The window has to be active before key clicks can reach its shortcut.
        QVERIFY(QTest::qWaitForWindowActive(&w()));
        QSignalSpy triggered(f_->action("editModeAction"), &QAction::triggered);
        QTest::keyClick(f_->tree(0), Qt::Key_E, Qt::ControlModifier);
        QTest::keyClick(f_->browser(), Qt::Key_E, Qt::ControlModifier);
        // One trigger for each press, whether the focus is in the tree or in the page.
        QCOMPARE(triggered.count(), 2);
    }

    void testPage_readyAtStartUp() {
        f_->open();
        // The test page is ready at question 1 of 138 with its statement filled in, and Next is
        // disabled.
        QCOMPARE(testPageLabel("progressLabel")->text(), QStringLiteral("1 из 138"));
        QVERIFY(!testPageLabel("statementLabel")->text().isEmpty());
        QVERIFY(!f_->child<QPushButton>("nextButton")->isEnabled());
        QVERIFY(f_->prompts.questions.isEmpty()); // the start-up restart asks nothing
    }

    // Opening the test tab puts the focus on the answers, wherever it was, so the keys answer at once.
    void testTab_answersTakeTheFocus() {
        f_->open();
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
        // The focus is put on the tree first, so it is the tab switch that moves it to the
        // answers.
        f_->tree(0)->setFocus();
        f_->tabs()->setCurrentIndex(2);
        QCOMPARE(QApplication::focusWidget(), f_->child<QWidget>("answer0"));
        // Pressing 3 on the focused answer answers the first question and moves the counter to 2
        // of 138.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
        QCOMPARE(testPageLabel("progressLabel")->text(), QStringLiteral("2 из 138"));
    }

    // A label has its own colour only where one is given; all others follow the palette, a dark one too.
    void labels_followThePalettesTextColourUnlessGivenOne() {
        f_->open();
        // An odd colour that none of the given labels uses, so a match shows the label follows the
        // palette.
        const QColor paletteText(200, 220, 90);
        QPalette palette = w().palette();
        palette.setColor(QPalette::WindowText, paletteText);
        w().setPalette(palette);
        // Labels that keep their own colour, with that colour; every other label must show
        // paletteText.
        const QHash<QString, QColor> given = {
            {QStringLiteral("editModeBanner"), kRed}, {QStringLiteral("markupNotice"), kRed},
            {QStringLiteral("authorsMail"), kNavy},   {QStringLiteral("developersSite"), kNavy},
            {QStringLiteral("site"), kNavy},          {QStringLiteral("passedLabel"), kRed},
            {QStringLiteral("resultLabel"), kNavy},   {QStringLiteral("progressLabel"), grayTextColour()}};
        const QList<QLabel*> labels = w().findChildren<QLabel*>();
        // There are more labels than given ones, so at least one label tests the palette rule.
        QVERIFY(labels.size() > given.size());
        for (const QLabel* label : labels)
            QCOMPARE(label->palette().color(QPalette::WindowText),
                     given.value(label->objectName(), paletteText));
    }

    void noDataFile_startsWithEmptyTreesAndEmptyPage_data() { readAheadRows(); }
    void noDataFile_startsWithEmptyTreesAndEmptyPage() {
        QFETCH(bool, readAhead);
        f_->readAhead = readAhead;
        // The folder holds no data file, and a missing file is not reported as an error.
        f_->openOnFolder();
        QVERIFY(f_->prompts.errors.isEmpty());
        expectEmptyStart();
        // Nothing was there to keep: the save creates the file.
        addBranchAndClose();
        QVERIFY(f_->prompts.errors.isEmpty());
        // The new file holds the one branch added to the first tree.
        QCOMPARE(f_->savedBook()->first.count(), 1);
    }

    void unreadableDataFile_showsErrorAndRemembersIt_data() { readAheadRows(); }
    void unreadableDataFile_showsErrorAndRemembersIt() {
        QFETCH(bool, readAhead);
        f_->readAhead = readAhead;
        // A folder in the data file's place cannot be read, whoever runs the test.
        QVERIFY(QDir(f_->dir.path()).mkdir(QStringLiteral("Morlenka.dat")));
        f_->openOnFolder();
        // Exactly one error, and it starts with "Cannot open file".
        QCOMPARE(f_->prompts.errors.size(), 1);
        QVERIFY2(f_->prompts.errors.first().startsWith(QStringLiteral("Cannot open file")),
                 qPrintable(f_->prompts.errors.first()));
        // A failed read leaves the same empty start as a missing file.
        expectEmptyStart();
        // The file it could not read is never replaced by the empty trees: the book is read-only.
        f_->toggleEditMode();
        QVERIFY(!f_->editModeShown());
        QVERIFY(f_->w().windowTitle().endsWith(QStringLiteral(" — только для чтения")));
        // closeAsksToSave returns false: closing asks nothing, so nothing is written, and no
        // second error appears.
        QVERIFY(!f_->closeAsksToSave(true));
        QCOMPARE(f_->prompts.errors.size(), 1);
    }

    void emptyFirstSection_showsEmptyPage_secondSubjectWorks() {
        // The first subject's section is empty, while the second holds a single item.
        writeDataFile(f_->dir, QStringLiteral("<Morlenka></Morlenka><Dorv><Item><Caption>Один</Caption>"
                                              "<Text>Только он</Text></Item></Dorv>"));
        f_->openOnFolder();
        // The first tree has no rows, so no node is selected and the page stays blank.
        QCOMPARE(f_->tree(0)->model()->rowCount(), 0);
        QVERIFY(f_->browser()->toPlainText().isEmpty());

        f_->showTab(1);
        QCOMPARE(f_->selectedCaption(1), QStringLiteral("Один"));
        QVERIFY(f_->browser()->toPlainText().contains(QStringLiteral("Только он")));
        f_->showTab(0);
        // Going back to the empty subject clears the page instead of keeping the second subject's
        // article.
        QVERIFY(f_->browser()->toPlainText().isEmpty());
    }

private:
    MainWindow& w() { return f_->w(); }

    // The window reads the book itself, or takes what a reading started before it (the program's way) read.
    static void readAheadRows() {
        // Both rows set readAhead; the tests that use these rows copy it to the fixture before
        // opening.
        QTest::addColumn<bool>("readAhead");
        QTest::newRow("read by the window") << false;
        QTest::newRow("read while the splash shows") << true;
    }
    // Enters edit mode on the first tree, adds a branch and closes through closeAsksToSave(true),
    // so the book is saved.
    void addBranchAndClose() {
        f_->editOn(0);
        f_->addBranch();
        f_->closeAsksToSave(true);
    }
    // Looks the label up by object name inside the test page only.
    QLabel* testPageLabel(const char* name) { return childNamed<QLabel>(f_->testPage(), name); }

    // The empty state both file tests share: no rows in either tree, blank page and editor with no
    // change, the second tab blank too, and the test page still at 1 of 138.
    void expectEmptyStart() {
        QCOMPARE(f_->tree(0)->model()->rowCount(), 0);
        QCOMPARE(f_->tree(1)->model()->rowCount(), 0);
        QVERIFY(f_->browser()->toPlainText().isEmpty());
        QVERIFY(f_->editor()->articleText().isEmpty());
        QVERIFY(!f_->editor()->isArticleModified());
        f_->showTab(1);
        QVERIFY(f_->browser()->toPlainText().isEmpty());
        f_->showTab(2);
        QCOMPARE(testPageLabel("progressLabel")->text(), QStringLiteral("1 из 138"));
    }

    // Null between cleanup and the next init.
    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
