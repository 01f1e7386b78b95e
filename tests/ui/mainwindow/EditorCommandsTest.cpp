// The editor toolbar in the main window: markup buttons, the search, and the clipboard commands.
#include "WindowFixture.h"
#include "article/EditorToolbar.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

// Three lines joined by CRLF. In the editor each line break counts as one position, so the second
// line starts at 14 and the third at 28. Latin "abc" occurs four times in three letter cases, and
// "слово" occurs once in lower case (at 22) and once capitalised (at 28).
const QString kArticle = QStringLiteral("Раз abc и ABC\r\nдва Abc слово\r\nСлово abc");

} // namespace

class EditorCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // The window is activated and waited for because the focus checks below need an active window,
    // and edit mode is on for tree 0 before any test runs.
    void init() {
        f_ = std::make_unique<WindowFixture>();
        f_->open();
        f_->editOn(0);
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
    }
    // Destroying the fixture here gives each test function a fresh window.
    void cleanup() { f_.reset(); }

    // Rows give the button's object name, whether "abc" (positions 2 to 5 of "x abc y") is
    // selected, and the expected text. Paired tags wrap a selection or insert an empty pair at the
    // caret, while the line break replaces the selection.
    void markupButtons_wrapOrReplaceSelection_keepFocusInEditor_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("text");
        QTest::newRow("<b> around abc")
            << QStringLiteral("boldButton") << true << QStringLiteral("x <b>abc</b> y");
        QTest::newRow("<b> at the caret")
            << QStringLiteral("boldButton") << false << QStringLiteral("x <b></b>abc y");
        QTest::newRow("<i>") << QStringLiteral("italicButton") << true << QStringLiteral("x <i>abc</i> y");
        QTest::newRow("<center>") << QStringLiteral("centerButton") << true
                                  << QStringLiteral("x <center>abc</center> y");
        QTest::newRow("<ul>") << QStringLiteral("listButton") << true << QStringLiteral("x <ul>abc</ul> y");
        QTest::newRow("<li> at the caret")
            << QStringLiteral("listItemButton") << false << QStringLiteral("x <li></li>abc y");
        QTest::newRow("<br> discards the selection")
            << QStringLiteral("lineBreakButton") << true << QStringLiteral("x <br> y");
        QTest::newRow("<br> at the caret")
            << QStringLiteral("lineBreakButton") << false << QStringLiteral("x <br>abc y");
    }
    void markupButtons_wrapOrReplaceSelection_keepFocusInEditor() {
        QFETCH(QString, button);
        QFETCH(bool, selected);
        QFETCH(QString, text);
        f_->editor()->setArticleText(QStringLiteral("x abc y"));
        f_->editor()->setFocus();
        // An empty selection here is a caret at 2, just before "abc".
        select(2, selected ? 5 : 2);
        auto* pressed = f_->toolbar()->findChild<QToolButton*>(button);
        // A button that took focus on click would leave the editor unfocused, which the hasFocus
        // check at the end would catch.
        QCOMPARE(pressed->focusPolicy(), Qt::NoFocus);

        QTest::mouseClick(pressed, Qt::LeftButton);

        QCOMPARE(f_->editor()->articleText(), text);
        QVERIFY(f_->editor()->isArticleModified());
        QVERIFY(f_->editor()->hasFocus());
    }

    void find_stepsThroughMatchesIgnoringLatinCase_thenReportsEndAndStartsOver() {
        f_->editor()->setArticleText(kArticle);
        // Cleared first, so the final modified check covers only what the searches did.
        f_->editor()->clearArticleModified();
        f_->child<QLineEdit>("searchText")->setText(QStringLiteral("abc"));
        const QList<int> starts = {4, 10, 18, 34}; // abc, ABC, Abc, abc

        for (int start : starts) {
            QTest::mouseClick(f_->child<QToolButton>("findButton"), Qt::LeftButton);
            const QTextCursor cursor = f_->editor()->textCursor();
            QCOMPARE(cursor.position(), start);
            QCOMPARE(cursor.anchor(), start + 3); // the next search starts after the match
        }
        // No notice while matches remain.
        QVERIFY(f_->prompts.notices.isEmpty());

        // A fifth click finds nothing past 34. It gives one notice and puts the caret back at 0
        // with no selection.
        QTest::mouseClick(f_->child<QToolButton>("findButton"), Qt::LeftButton);
        QCOMPARE(f_->prompts.notices, QStringList{QStringLiteral("Поиск \"abc\" завершен")});
        QCOMPARE(f_->editor()->textCursor().position(), 0);
        QVERIFY(!f_->editor()->textCursor().hasSelection());

        // The sixth click starts over from the top and lands on the first match again.
        QTest::mouseClick(f_->child<QToolButton>("findButton"), Qt::LeftButton);
        QCOMPARE(f_->editor()->textCursor().position(), starts.first());
        QVERIFY(f_->editor()->hasFocus());
        QVERIFY(!f_->editor()->isArticleModified());
    }

    void find_cyrillicMatchesOnlyItsOwnCase() {
        f_->editor()->setArticleText(kArticle);
        f_->toolbar()->find(QStringLiteral("слово"));
        // The lower-case word in the second line starts at 22. A second search finds nothing
        // further, because the capitalised word at 28 differs only in the case of a Cyrillic
        // letter.
        QCOMPARE(f_->editor()->textCursor().position(), 22);
        f_->toolbar()->find(QStringLiteral("слово")); // "Слово" in the last line is another word
        QCOMPARE(f_->prompts.notices, QStringList{QStringLiteral("Поиск \"слово\" завершен")});
    }

    void find_emptyText_doesNothingButFocusTheEditor() {
        f_->editor()->setArticleText(kArticle);
        // The selection is backwards, with anchor 5 and position 2, so the check below also proves
        // its direction was kept.
        select(5, 2);
        f_->child<QLineEdit>("searchText")->setFocus();
        f_->child<QLineEdit>("searchText")->clear();
        QTest::mouseClick(f_->child<QToolButton>("findButton"), Qt::LeftButton);
        QVERIFY(f_->prompts.notices.isEmpty());
        QCOMPARE(f_->editor()->textCursor().anchor(), 5);
        QCOMPARE(f_->editor()->textCursor().position(), 2);
        QVERIFY(f_->editor()->hasFocus());
    }

    void clipboard_copyAndPaste_roundTripsCyrillicText_andTheArticleKeepsIt() {
        f_->editor()->setArticleText(QStringLiteral("Слово и дело"));
        // Positions 0 to 5 cover "Слово". The caret at 12 is the end of the text.
        select(0, 5);
        f_->editor()->copyToClipboard();
        select(12, 12);
        f_->editor()->pasteFromClipboard();
        QCOMPARE(f_->editor()->articleText(), QStringLiteral("Слово и делоСлово"));

        // Positions 8 to 12 are "дело", and cutting them leaves the pasted "Слово" after "и ".
        select(8, 12);
        f_->editor()->cutToClipboard();
        QCOMPARE(f_->editor()->articleText(), QStringLiteral("Слово и Слово"));
        select(0, 0);
        f_->editor()->pasteFromClipboard();
        // Edit mode was turned on in init, so toggling here ends it. Reading node 0 of tree 0 then
        // shows the editor's text reached the stored article.
        f_->toggleEditMode();
        QCOMPARE(textOf(&f_->node(0, 0)), QStringLiteral("делоСлово и Слово"));
    }

private:
    MainWindow& w() { return f_->w(); }
    // Sets the anchor first, then moves the position while keeping it. An anchor above the
    // position gives a backward selection, and equal values give a bare caret.
    void select(int anchor, int position) {
        QTextCursor cursor = f_->editor()->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        f_->editor()->setTextCursor(cursor);
    }

    std::unique_ptr<WindowFixture> f_;
};

// Generates a main that runs every private slot, with init and cleanup around each one.
QTEST_MAIN(EditorCommandsTest)
#include "EditorCommandsTest.moc"
