// Ctrl+E between view mode and edit mode, and the commit of an edited article.
#include "ArticleBrowser.h"
#include "EditorToolbar.h"
#include "TestPage.h"
#include "WindowFixture.h"

#include <QLabel>
#include <QToolButton>

using zelmara::ArticleNode;

// QtTest calls init before and cleanup after each private slot, so every test gets a fresh
// WindowFixture. No edit state, DataChanged flag or tab choice carries over from one test to the
// next.
class EditModeTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    // The first EditClick makes the editor panel, Label23 and Memo1 visible, hides the browser and
    // puts focus in Memo1. It switches both trees to a context menu, drag and drop, in-place
    // renaming and single-item selection. The second EditClick must undo every one of these,
    // including acceptDrops, which dragDropMode alone does not prove.
    void enterAndLeave_switchEveryControl() {
        f_->open();
        w().EditClick();
        QVERIFY(w().isEditMode());
        QVERIFY(w().Panel2->isVisible());
        QVERIFY(label23()->isVisible());
        QVERIFY(w().Memo1->isVisible());
        QVERIFY(w().WebBrowser1->isHidden());
        QCOMPARE(w().focusWidget(), w().Memo1);
        for (ArticleTreeView* tree : {w().TreeView1, w().TreeView2}) {
            QCOMPARE(tree->contextMenuPolicy(), Qt::CustomContextMenu);
            QCOMPARE(tree->dragDropMode(), QAbstractItemView::DragDrop);
            QCOMPARE(tree->editTriggers(), QAbstractItemView::SelectedClicked |
                                               QAbstractItemView::EditKeyPressed |
                                               QAbstractItemView::DoubleClicked);
            QCOMPARE(tree->selectionBehavior(), QAbstractItemView::SelectItems);
        }

        w().EditClick();
        QVERIFY(!w().isEditMode());
        QVERIFY(w().Panel2->isHidden());
        QVERIFY(label23()->isHidden());
        QVERIFY(w().WebBrowser1->isVisible());
        for (ArticleTreeView* tree : {w().TreeView1, w().TreeView2}) {
            QCOMPARE(tree->contextMenuPolicy(), Qt::NoContextMenu);
            QCOMPARE(tree->dragDropMode(), QAbstractItemView::NoDragDrop);
            QVERIFY(!tree->acceptDrops());
            QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
            QCOMPARE(tree->selectionBehavior(), QAbstractItemView::SelectRows);
        }
    }

    // Entering edit mode loads node 0's text with the caret at 0 and the modified flag clear.
    // Leaving without typing must not set DataChanged, must empty the editor, and shows the
    // composed page again, which begins with the uppercased caption.
    void enterAndLeave_withoutTyping_commitsNothing() {
        f_->open();
        w().EditClick();
        QCOMPARE(w().Memo1->articleText(), QStringLiteral("<p>Текст первой статьи</p>"));
        QVERIFY(!w().Memo1->isArticleModified());
        QCOMPARE(w().Memo1->textCursor().position(), 0);
        w().EditClick();

        QVERIFY(!w().book().DataChanged);
        QVERIFY(w().Memo1->articleText().isEmpty());
        QVERIFY(!w().Memo1->isArticleModified());
        QVERIFY2(f_->page().startsWith(QStringLiteral("ПЕРВАЯ")), qPrintable(f_->page()));
        QCOMPARE(textOf(w().currentNode()), QStringLiteral("<p>Текст первой статьи</p>"));
    }

    // On commit, the leading "\r\n  \t" and the trailing " \r\n\r\n" are trimmed, while the inner
    // CRLF stays. The page shown afterwards is the text alone, with no caption heading.
    void leaving_afterTyping_storesTrimmedText_showsItWithoutHeading() {
        f_->open();
        w().EditClick();
        w().Memo1->setArticleText(QStringLiteral("\r\n  \tНовый <b>текст</b>\r\nвторая строка \r\n\r\n"));
        w().EditClick();

        QCOMPARE(textOf(&f_->node(0, 0)), QStringLiteral("Новый <b>текст</b>\r\nвторая строка"));
        QVERIFY(w().book().DataChanged);
        QCOMPARE(f_->page(), QStringLiteral("Новый текст вторая строка")); // no heading
        QVERIFY(w().Memo1->articleText().isEmpty());
        QVERIFY(!w().Memo1->isArticleModified());
    }

    // SaveEd stores a trimmed copy but leaves the editor's own text untouched. It still clears the
    // modified flag, so a later leave does not commit again.
    void commit_keepsUntrimmedTextInTheOpenEditor() {
        f_->open();
        w().EditClick();
        w().Memo1->setArticleText(QStringLiteral("  текст  \r\n"));
        w().SaveEd();
        QCOMPARE(textOf(w().currentNode()), QStringLiteral("текст"));
        QCOMPARE(w().Memo1->articleText(), QStringLiteral("  текст  \r\n"));
        QVERIFY(!w().Memo1->isArticleModified());
    }

    // Typing "\r\n" at the end marks the editor modified. After trimming, the stored text equals
    // the old text, yet DataChanged is set, because the commit does not compare old and new.
    void commit_sameTextAsBefore_stillMarksChange() {
        f_->open();
        w().EditClick();
        f_->typeAtEnd(QStringLiteral("\r\n"));
        w().EditClick();
        QCOMPARE(textOf(&f_->node(0, 0)), QStringLiteral("<p>Текст первой статьи</p>"));
        QVERIFY(w().book().DataChanged);
    }

    // Selecting node 5 and then node 0 again forces the page to be composed anew. Now that the
    // article is empty, the page lists its children instead of showing nothing.
    void deletingWholeText_leavesEmptyArticleAndEmptyPage() {
        f_->open();
        w().EditClick();
        w().Memo1->selectAll();
        QTest::keyClick(w().Memo1, Qt::Key_Delete);
        w().EditClick();
        QVERIFY(textOf(&f_->node(0, 0)).isEmpty());
        QVERIFY(f_->page().isEmpty());

        f_->select(0, 5);
        f_->select(0, 0);
        // Composed again, the empty article lists its children.
        QVERIFY2(f_->page().contains(QStringLiteral("Дочь")), qPrintable(f_->page()));
    }

    // "€" is stored as it is. "中" has no cp1251 byte, so it is stored as a numeric character
    // reference, which the page shows as the character again.
    void charactersOutsideTheCodePage_areKeptAsReferences() {
        f_->open();
        w().EditClick();
        w().Memo1->setArticleText(QStringLiteral("Знак € и иероглиф 中"));
        w().EditClick();
        QCOMPARE(w().currentNode()->info()->ArticleText,
                 toCp1251(QStringLiteral("Знак € и иероглиф &#20013;")).value());
        QCOMPARE(f_->page(), QStringLiteral("Знак € и иероглиф 中"));
    }

    // The caret sits at 0 after loading, so the typed "Hello " is prepended. Changing the
    // selection commits into the node that was being edited before the editor loads node 5.
    void typing_thenSelectingAnotherNode_commitsIntoThePreviousOne() {
        f_->open();
        w().EditClick();
        QTest::keyClicks(w().Memo1, QStringLiteral("Hello "));
        f_->select(0, 5);

        QCOMPARE(textOf(&f_->node(0, 0)), QStringLiteral("Hello <p>Текст первой статьи</p>"));
        QCOMPARE(textOf(&f_->node(0, 5)), QStringLiteral("Вторая статья"));
        QCOMPARE(w().currentNode(), &f_->node(0, 5));
        QCOMPARE(w().Memo1->articleText(), QStringLiteral("Вторая статья"));
        QVERIFY(!w().Memo1->isArticleModified());
        QVERIFY(w().book().DataChanged);
    }

    // Tab 2 hides the whole article panel. Edit mode still switches the trees, but it neither
    // moves focus nor loads anything into the hidden editor. Only after returning to tab 0 does
    // the editor show node 0's text.
    void onTestTab_switchesControlsButShowsNothingAfresh() {
        f_->open();
        w().PageControl1->setCurrentIndex(2);
        QWidget* focused = w().focusWidget();
        w().EditClick();

        QVERIFY(w().isEditMode());
        QVERIFY(!w().Memo1->isVisible()); // the whole article panel is hidden on the test tab
        QVERIFY(w().WebBrowser1->isHidden());
        QCOMPARE(w().TreeView1->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(w().focusWidget(), focused);
        QVERIFY(!w().Memo1->isArticleModified());

        w().PageControl1->setCurrentIndex(0);
        QVERIFY(w().Memo1->isVisible());
        QVERIFY(w().Panel2->isVisible());
        QCOMPARE(w().Memo1->articleText(), QStringLiteral("<p>Текст первой статьи</p>"));
    }

    // A full enter and leave leaves the editor empty. Entering again on tab 3 loads nothing, so
    // the text typed there replaces node 0's text wholesale when it is committed.
    void onAboutTab_afterLeavingEditMode_editorStaysEmpty_andAnEditThereIsCommitted() {
        f_->open();
        w().EditClick();
        w().EditClick();
        w().PageControl1->setCurrentIndex(3);
        w().EditClick();
        QVERIFY(w().isEditMode());
        QVERIFY(w().Memo1->articleText().isEmpty());

        f_->typeAtEnd(QStringLiteral("Написано на вкладке About"));
        w().EditClick();
        QCOMPARE(textOf(&f_->node(0, 0)), QStringLiteral("Написано на вкладке About"));
        QVERIFY(w().book().DataChanged);
    }

    // The Ctrl+E key presses reach the shortcut only in an active window, so the test waits for
    // activation first. The shortcut must work both from the tree and from the editor.
    void ctrlE_twice_returnsToViewModeWithEmptyEditor() {
        f_->open();
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
        QTest::keyClick(w().TreeView1, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(w().isEditMode());
        QTest::keyClick(w().Memo1, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!w().isEditMode());
        QVERIFY(w().Memo1->articleText().isEmpty());
        QVERIFY(!w().Memo1->isArticleModified());
    }

    void viewButton_leavesEditMode() {
        f_->open();
        w().EditClick();
        QTest::mouseClick(w().Panel2->SpeedButton7, Qt::LeftButton);
        QVERIFY(!w().isEditMode());
        QVERIFY(w().WebBrowser1->isVisible());
    }

    // Opened on a folder, the book has no current node. The editor still takes text, but leaving
    // has nowhere to commit it, so DataChanged stays false.
    void emptyBook_editorStillAcceptsText_commitsNothing() {
        f_->openOnFolder();
        w().EditClick();
        QVERIFY(w().Memo1->isVisible());
        QCOMPARE(w().currentNode(), nullptr);
        f_->typeAtEnd(QStringLiteral("текст"));
        QCOMPARE(w().Memo1->articleText(), QStringLiteral("текст"));
        w().EditClick();
        QVERIFY(!w().book().DataChanged);
        QVERIFY(!w().isEditMode());
    }

private:
    TForm1& w() { return f_->w(); }
    QLabel* label23() { return w().findChild<QLabel*>(QStringLiteral("Label23")); }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(EditModeTest)
#include "EditModeTest.moc"
