// The editor toolbar in the main window: markup buttons, the search, and the clipboard commands.
#include "EditorToolbar.h"
#include "WindowFixture.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

// The editor counts each "\r\n" as one position. With that, the matches of "abc" start at 4, 10,
// 18 and 34, and "слово" starts at 22, after "ABC" (10 to 12), the break at 13 and "два Abc " (14
// to 21).
const QString kArticle = QStringLiteral("Раз abc и ABC\r\nдва Abc слово\r\nСлово abc");

} // namespace

class EditorCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // Focus checks such as hasFocus hold only in an active window, so each test waits until the
    // window is active before it runs.
    void init() {
        f_ = std::make_unique<WindowFixture>();
        f_->open();
        f_->editOn(0);
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
    }
    void cleanup() { f_.reset(); }

    // With a selection, "abc" is characters 2 to 5. Without one, the caret is at 2. Pair tags wrap
    // the selection, or at the caret they insert an empty pair before "abc". "<br>" replaces the
    // selection.
    void markupButtons_wrapOrReplaceSelection_keepFocusInEditor_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("text");
        QTest::newRow("<b> around abc")
            << QStringLiteral("SpeedButton2") << true << QStringLiteral("x <b>abc</b> y");
        QTest::newRow("<b> at the caret")
            << QStringLiteral("SpeedButton2") << false << QStringLiteral("x <b></b>abc y");
        QTest::newRow("<i>") << QStringLiteral("SpeedButton3") << true << QStringLiteral("x <i>abc</i> y");
        QTest::newRow("<center>") << QStringLiteral("SpeedButton4") << true
                                  << QStringLiteral("x <center>abc</center> y");
        QTest::newRow("<ul>") << QStringLiteral("SpeedButton5") << true << QStringLiteral("x <ul>abc</ul> y");
        QTest::newRow("<li> at the caret")
            << QStringLiteral("SpeedButton6") << false << QStringLiteral("x <li></li>abc y");
        QTest::newRow("<br> discards the selection")
            << QStringLiteral("SpeedButton1") << true << QStringLiteral("x <br> y");
        QTest::newRow("<br> at the caret")
            << QStringLiteral("SpeedButton1") << false << QStringLiteral("x <br>abc y");
    }
    void markupButtons_wrapOrReplaceSelection_keepFocusInEditor() {
        QFETCH(QString, button);
        QFETCH(bool, selected);
        QFETCH(QString, text);
        w().Memo1->setArticleText(QStringLiteral("x abc y"));
        w().Memo1->setFocus();
        select(2, selected ? 5 : 2);
        auto* pressed = w().Panel2->findChild<QToolButton*>(button);
        // The button must not take focus, or clicking it would pull focus out of the editor and
        // the last check would fail.
        QCOMPARE(pressed->focusPolicy(), Qt::NoFocus);

        QTest::mouseClick(pressed, Qt::LeftButton);

        QCOMPARE(w().Memo1->articleText(), text);
        QVERIFY(w().Memo1->isArticleModified());
        QVERIFY(w().Memo1->hasFocus());
    }

    // The four clicks select "abc", "ABC", "Abc" and "abc" in turn, each with the caret at the
    // match start. The fifth click finds nothing more, shows one "завершен" notice and resets the
    // caret to 0 without a selection. The sixth starts over at 4. Searching never marks the
    // article modified.
    void find_stepsThroughMatchesIgnoringLatinCase_thenReportsEndAndStartsOver() {
        w().Memo1->setArticleText(kArticle);
        w().Memo1->clearArticleModified();
        w().Panel2->Edit1->setText(QStringLiteral("abc"));
        const QList<int> starts = {4, 10, 18, 34}; // abc, ABC, Abc, abc

        for (int start : starts) {
            QTest::mouseClick(w().Panel2->SpeedButton8, Qt::LeftButton);
            const QTextCursor cursor = w().Memo1->textCursor();
            QCOMPARE(cursor.position(), start);
            QCOMPARE(cursor.anchor(), start + 3); // the next search starts after the match
        }
        QVERIFY(f_->prompts.notices.isEmpty());

        QTest::mouseClick(w().Panel2->SpeedButton8, Qt::LeftButton);
        QCOMPARE(f_->prompts.notices, QStringList{QStringLiteral("Поиск \"abc\" завершен")});
        QCOMPARE(w().Memo1->textCursor().position(), 0);
        QVERIFY(!w().Memo1->textCursor().hasSelection());

        QTest::mouseClick(w().Panel2->SpeedButton8, Qt::LeftButton);
        QCOMPARE(w().Memo1->textCursor().position(), starts.first());
        QVERIFY(w().Memo1->hasFocus());
        QVERIFY(!w().Memo1->isArticleModified());
    }

    // Only Latin letters are matched without regard to case, so "слово" matches at 22 but not
    // "Слово" at 28. The second search therefore reports the end of the search.
    void find_cyrillicMatchesOnlyItsOwnCase() {
        w().Memo1->setArticleText(kArticle);
        w().Find(QStringLiteral("слово"));
        QCOMPARE(w().Memo1->textCursor().position(), 22);
        w().Find(QStringLiteral("слово")); // "Слово" in the last line is another word
        QCOMPARE(f_->prompts.notices, QStringList{QStringLiteral("Поиск \"слово\" завершен")});
    }

    // An empty search text gives no notice and leaves the backwards selection (anchor 5, position
    // 2) as it was. It only moves focus from the search field to the editor.
    void find_emptyText_doesNothingButFocusTheEditor() {
        w().Memo1->setArticleText(kArticle);
        select(5, 2);
        w().Panel2->Edit1->setFocus();
        w().Panel2->Edit1->clear();
        QTest::mouseClick(w().Panel2->SpeedButton8, Qt::LeftButton);
        QVERIFY(f_->prompts.notices.isEmpty());
        QCOMPARE(w().Memo1->textCursor().anchor(), 5);
        QCOMPARE(w().Memo1->textCursor().position(), 2);
        QVERIFY(w().Memo1->hasFocus());
    }

    // The copy takes "Слово", and the paste appends it at position 12. The cut of 8 to 12 then
    // replaces the clipboard with "дело", which is pasted at 0. Leaving edit mode commits the
    // result, so the Cyrillic text survives the clipboard and is stored in node 0.
    void clipboard_copyAndPaste_roundTripsCyrillicText_andTheArticleKeepsIt() {
        w().Memo1->setArticleText(QStringLiteral("Слово и дело"));
        select(0, 5);
        w().Memo1->mCopyClick();
        select(12, 12);
        w().Memo1->mPasteClick();
        QCOMPARE(w().Memo1->articleText(), QStringLiteral("Слово и делоСлово"));

        select(8, 12);
        w().Memo1->mCutClick();
        QCOMPARE(w().Memo1->articleText(), QStringLiteral("Слово и Слово"));
        select(0, 0);
        w().Memo1->mPasteClick();
        w().EditClick();
        QCOMPARE(textOf(&f_->node(0, 0)), QStringLiteral("делоСлово и Слово"));
    }

private:
    TForm1& w() { return f_->w(); }
    // The anchor is set first and the position second with KeepAnchor, so a position below the
    // anchor gives a backwards selection.
    void select(int anchor, int position) {
        QTextCursor cursor = w().Memo1->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        w().Memo1->setTextCursor(cursor);
    }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(EditorCommandsTest)
#include "EditorCommandsTest.moc"
