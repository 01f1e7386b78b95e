// Ctrl+E between view mode and edit mode, and the commit of an edited article.
#include "WindowFixture.h"
#include "article/ArticleBrowser.h"
#include "article/EditorToolbar.h"
#include "testpage/TestPage.h"

#include <QDialog>
#include <QLabel>
#include <QToolButton>

using zelmara::ArticleNode;

class EditModeTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    // Entering edit mode shows the toolbar, banner and editor, hides the browser and focuses the
    // editor. It also lets both trees take drops, rename and select single items. Leaving reverses
    // all of that, except the custom context menu policy, which stays.
    void enterAndLeave_switchEveryControl() {
        f_->open();
        f_->toggleEditMode();
        QVERIFY(f_->editModeShown());
        QVERIFY(f_->toolbar()->isVisible());
        QVERIFY(banner()->isVisible());
        QVERIFY(f_->editor()->isVisible());
        QVERIFY(f_->browser()->isHidden());
        QCOMPARE(w().focusWidget(), f_->editor());
        for (ArticleTreeView* tree : {f_->tree(0), f_->tree(1)}) {
            QCOMPARE(tree->contextMenuPolicy(), Qt::CustomContextMenu);
            QCOMPARE(tree->dragDropMode(), QAbstractItemView::DragDrop);
            QCOMPARE(tree->editTriggers(), QAbstractItemView::SelectedClicked |
                                               QAbstractItemView::EditKeyPressed |
                                               QAbstractItemView::DoubleClicked);
            QCOMPARE(tree->selectionBehavior(), QAbstractItemView::SelectItems);
        }

        f_->toggleEditMode();
        QVERIFY(!f_->editModeShown());
        QVERIFY(f_->toolbar()->isHidden());
        QVERIFY(banner()->isHidden());
        QVERIFY(f_->browser()->isVisible());
        for (ArticleTreeView* tree : {f_->tree(0), f_->tree(1)}) {
            // The view mode's menu has only the list of links.
            QCOMPARE(tree->contextMenuPolicy(), Qt::CustomContextMenu);
            QCOMPARE(tree->dragDropMode(), QAbstractItemView::NoDragDrop);
            QVERIFY(!tree->acceptDrops());
            QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
            QCOMPARE(tree->selectionBehavior(), QAbstractItemView::SelectRows);
        }
    }

    // Entering edit mode loads the selected article unmodified, with the cursor at 0. Leaving
    // without typing empties the editor, the page shows its heading again (it starts with
    // "ПЕРВАЯ"), and there is nothing to save.
    void enterAndLeave_withoutTyping_commitsNothing() {
        f_->open();
        f_->toggleEditMode();
        QCOMPARE(f_->editor()->articleText(), QStringLiteral("<p>Текст первой статьи</p>"));
        QVERIFY(!f_->editor()->isArticleModified());
        QCOMPARE(f_->editor()->textCursor().position(), 0);
        f_->toggleEditMode();

        QVERIFY(f_->editor()->articleText().isEmpty());
        QVERIFY(!f_->editor()->isArticleModified());
        QVERIFY2(f_->page().startsWith(QStringLiteral("ПЕРВАЯ")), qPrintable(f_->page()));
        QCOMPARE(textOf(f_->tree(0)->selectedNode()), QStringLiteral("<p>Текст первой статьи</p>"));
        QVERIFY(!f_->closeAsksToSave());
    }

    // The commit trims the whitespace at both ends, CRLF included, and keeps the inner CRLF. The
    // page then shows only the text: the example expects no "ПЕРВАЯ" heading.
    void leaving_afterTyping_storesTrimmedText_showsItWithoutHeading() {
        f_->open();
        f_->toggleEditMode();
        f_->editor()->setArticleText(QStringLiteral("\r\n  \tНовый <b>текст</b>\r\nвторая строка \r\n\r\n"));
        f_->toggleEditMode();

        QCOMPARE(textOf(&f_->node(0, 0)), QStringLiteral("Новый <b>текст</b>\r\nвторая строка"));
        QCOMPARE(f_->page(), QStringLiteral("Новый текст вторая строка")); // no heading
        QVERIFY(f_->editor()->articleText().isEmpty());
        QVERIFY(!f_->editor()->isArticleModified());
        QVERIFY(f_->closeAsksToSave(true));
        QCOMPARE(f_->savedBook()->text(0, 0), QStringLiteral("Новый <b>текст</b>\r\nвторая строка"));
    }

    // The commit stores the trimmed text in the node but leaves the editor's untrimmed text as it
    // was, and marks it unmodified.
    void commit_keepsUntrimmedTextInTheOpenEditor() {
        f_->open();
        f_->toggleEditMode();
        f_->editor()->setArticleText(QStringLiteral("  текст  \r\n"));
        // The list of links to the article counts what the editor holds, so it stores it first.
        f_->choose("linkedArticlesAction");
        auto* dialog = f_->child<QDialog>("linkedArticlesDialog");
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!w().findChild<QDialog*>(QStringLiteral("linkedArticlesDialog")));
        QCOMPARE(textOf(f_->tree(0)->selectedNode()), QStringLiteral("текст"));
        QCOMPARE(f_->editor()->articleText(), QStringLiteral("  текст  \r\n"));
        QVERIFY(!f_->editor()->isArticleModified());
    }

    // Unsaved follows the edit history: a commit that stores the same text is no change.
    void commit_sameTextAsBefore_leavesNothingToSave() {
        // A trailing CRLF is trimmed away by the commit, which leaves the stored text equal to the
        // old one, so the close asks nothing.
        f_->open();
        f_->toggleEditMode();
        f_->typeAtEnd(QStringLiteral("\r\n"));
        f_->toggleEditMode();
        QCOMPARE(textOf(&f_->node(0, 0)), QStringLiteral("<p>Текст первой статьи</p>"));
        QVERIFY(!f_->closeAsksToSave());
    }

    // A committed empty article shows an empty page at first.
    void deletingWholeText_leavesEmptyArticleAndEmptyPage() {
        f_->open();
        f_->toggleEditMode();
        f_->editor()->selectAll();
        QTest::keyClick(f_->editor(), Qt::Key_Delete);
        f_->toggleEditMode();
        QVERIFY(textOf(&f_->node(0, 0)).isEmpty());
        QVERIFY(f_->page().isEmpty());

        // Selecting another node and coming back makes the page be composed again.
        f_->select(0, 5);
        f_->select(0, 0);
        // Composed again, the empty article lists its children.
        QVERIFY2(f_->page().contains(QStringLiteral("Дочь")), qPrintable(f_->page()));
    }

    // Both characters show on the page. In the saved file, € stays as a character of the code page
    // and 中 becomes the reference &#20013;.
    void charactersOutsideTheCodePage_areKeptAsReferences() {
        f_->open();
        f_->toggleEditMode();
        f_->editor()->setArticleText(QStringLiteral("Знак € и иероглиф 中"));
        f_->toggleEditMode();
        QCOMPARE(f_->page(), QStringLiteral("Знак € и иероглиф 中"));
        QVERIFY(f_->closeAsksToSave(true));
        QCOMPARE(f_->savedBook()->first.nodeAt(0).info()->html,
                 toCp1251(QStringLiteral("Знак € и иероглиф &#20013;")).value());
    }

    // Typed text is not committed while typing. Selecting node 5 commits it into node 0 and then
    // loads node 5 unmodified.
    void typing_thenSelectingAnotherNode_commitsIntoThePreviousOne() {
        f_->open();
        f_->toggleEditMode();
        QTest::keyClicks(f_->editor(), QStringLiteral("Hello "));
        f_->select(0, 5);

        QCOMPARE(textOf(&f_->node(0, 0)), QStringLiteral("Hello <p>Текст первой статьи</p>"));
        QCOMPARE(textOf(&f_->node(0, 5)), QStringLiteral("Вторая статья"));
        QCOMPARE(f_->tree(0)->selectedNode(), &f_->node(0, 5));
        QCOMPARE(f_->editor()->articleText(), QStringLiteral("Вторая статья"));
        QVERIFY(!f_->editor()->isArticleModified());
        QVERIFY(f_->closeAsksToSave(true));
        QCOMPARE(f_->savedBook()->text(0, 0), QStringLiteral("Hello <p>Текст первой статьи</p>"));
    }

    // Tab 2 has no article panel, so edit mode switches the controls but leaves the editor hidden
    // and the focus where it was. Back on tab 0, the editor shows the selected article.
    void onTestTab_switchesControlsButShowsNothingAfresh() {
        f_->open();
        f_->tabs()->setCurrentIndex(2);
        QWidget* focused = w().focusWidget();
        f_->toggleEditMode();

        QVERIFY(f_->editModeShown());
        QVERIFY(!f_->editor()->isVisible()); // the whole article panel is hidden on the test tab
        QVERIFY(f_->browser()->isHidden());
        QCOMPARE(f_->tree(0)->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(w().focusWidget(), focused);
        QVERIFY(!f_->editor()->isArticleModified());

        f_->tabs()->setCurrentIndex(0);
        QVERIFY(f_->editor()->isVisible());
        QVERIFY(f_->toolbar()->isVisible());
        QCOMPARE(f_->editor()->articleText(), QStringLiteral("<p>Текст первой статьи</p>"));
    }

    // After one round trip, entering edit mode on tab 3 leaves the editor empty. Typing there
    // still commits into the node selected in tree 0 when edit mode is left.
    void onAboutTab_afterLeavingEditMode_editorStaysEmpty_andAnEditThereIsCommitted() {
        f_->open();
        f_->toggleEditMode();
        f_->toggleEditMode();
        f_->tabs()->setCurrentIndex(3);
        f_->toggleEditMode();
        QVERIFY(f_->editModeShown());
        QVERIFY(f_->editor()->articleText().isEmpty());

        f_->typeAtEnd(QStringLiteral("Написано на вкладке About"));
        f_->toggleEditMode();
        QCOMPARE(textOf(&f_->node(0, 0)), QStringLiteral("Написано на вкладке About"));
        QVERIFY(f_->closeAsksToSave(true));
        QCOMPARE(f_->savedBook()->text(0, 0), QStringLiteral("Написано на вкладке About"));
    }

    // The keys are sent to the tree and then to the editor, so both widgets must pass Ctrl+E on.
    // The window has to be active first.
    void ctrlE_twice_returnsToViewModeWithEmptyEditor() {
        f_->open();
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
        QTest::keyClick(f_->tree(0), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(f_->editModeShown());
        QTest::keyClick(f_->editor(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!f_->editModeShown());
        QVERIFY(f_->editor()->articleText().isEmpty());
        QVERIFY(!f_->editor()->isArticleModified());
    }

    // The "viewModeButton" on the toolbar leaves edit mode just as Ctrl+E does.
    void viewButton_leavesEditMode() {
        f_->open();
        f_->toggleEditMode();
        QTest::mouseClick(f_->child<QToolButton>("viewModeButton"), Qt::LeftButton);
        QVERIFY(!f_->editModeShown());
        QVERIFY(f_->browser()->isVisible());
    }

    // With no book and nothing selected, the editor still takes text. Leaving edit mode drops it:
    // there is nothing to save and no question on close.
    void emptyBook_editorStillAcceptsText_commitsNothing() {
        f_->openOnFolder();
        f_->toggleEditMode();
        QVERIFY(f_->editor()->isVisible());
        QVERIFY(f_->selectedCaption(0).isEmpty());
        f_->typeAtEnd(QStringLiteral("текст"));
        QCOMPARE(f_->editor()->articleText(), QStringLiteral("текст"));
        f_->toggleEditMode();
        QVERIFY(!f_->editModeShown());
        QVERIFY(!f_->closeAsksToSave());
    }

private:
    MainWindow& w() { return f_->w(); }
    // The red banner shown only in edit mode.
    QLabel* banner() { return f_->child<QLabel>("editModeBanner"); }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(EditModeTest)
#include "EditModeTest.moc"
