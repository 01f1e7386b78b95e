/*
 * Drives ArticleEditor through QtTest with fakes in place of the clipboard and the user prompts,
 * so every copy, paste and error message can be checked without the system clipboard or real
 * dialogs. Each test slot gets a freshly built editor from init and loses it in cleanup, so no
 * text, selection or modified flag carries over between tests. Tests set forward or backward
 * selections through select and read results back through articleText, where they expect every
 * line break as CR LF. Keyboard tests first show the editor and wait until it is active, since
 * only then do key presses reach it.
 */
#include "article/ArticleEditor.h"
#include "ChildNamed.h"
#include "article/EditorClipboard.h"
#include "article/TagHighlighter.h"
#include "common/UserPrompts.h"

#include "zelmara/data/Error.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

class FakeClipboard : public EditorClipboard {
public:
    // While failure is non-empty, every call throws before copies or content are touched, so a
    // failed copy leaves no trace in the fake.
    void copyText(const QString& text) override {
        if (!failure.empty())
            throw zelmara::Error(failure);
        // copies keeps every copied text in order, so a test can tell one copy from none or from
        // several; content holds only the latest, which is what a paste reads.
        copies << text;
        content = text;
    }
    QString text() const override { return content; }

    QStringList copies;
    QString content;
    std::string failure; // windows-1251 message of the error the next copy throws
};

// Every question is answered no and notices are dropped; only error messages are kept, so tests
// can check that an error was shown and what it said.
class FakePrompts : public UserPrompts {
public:
    bool ask(const QString&) override { return false; }
    void notify(const QString&) override {}
    void showError(const QString& text) override { errors << text; }

    QStringList errors;
};

// Lets rows hold non-ASCII text such as Cyrillic or a no-break space, decoded from the UTF-8 bytes
// of the literal.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

// QtTest calls init before and cleanup after every private slot, so each test starts from an
// empty, unmodified editor.
class ArticleEditorTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void modifiedFlag_setByEveryChangeOfText();
    void modifiedFlag_untouchedByHighlighting();
    void loadingEmptyText_setsModified();
    void articleText_usesCrLf_data();
    void articleText_usesCrLf();
    void wrapSelection_putsTagsAroundSelectionOrAtCaret();
    void replaceSelection_discardsSelectedText();
    void findNext_stepsThroughMatchesWithAnchorAtEnd();
    void findNext_startsAtAnchorOfBackwardSelection();
    void findNext_matchBeforeCaretFoundOnlyAfterRestart();
    void findNext_emptyTextChangesNothing();
    void popup_enablesCopyAndCutOnlyWithSelection();
    void contextMenu_runsPopupBeforeOpening();
    void copy_putsSelectionWithCrLf_data();
    void copy_putsSelectionWithCrLf();
    void cut_removesSelectionAfterCopy();
    void cut_whenCopyFails_showsErrorAndKeepsText();
    void paste_replacesSelection();
    void paste_withEmptyClipboard_deletesSelection();
    void keys_runMenuCommandsOnlyWhenEnabled();
    void keys_builtInClipboardKeysAreOff();
    void shiftEnter_startsNewLine();
    void highlighter_marksTagsOnly_data();
    void highlighter_marksTagsOnly();

private:
    // The anchor is set first and the position second with KeepAnchor, so a position below the
    // anchor gives a backward selection; select(7, 4) selects positions 4 to 7 with the caret at
    // 4.
    void select(int anchor, int position);
    QString selection() const { return editor->textCursor().selectedText(); }
    QAction* action(const char* name) const { return childNamed<QAction>(editor, name); }

    // Owned by the test; the editor is built with references to prompts and clipboard, so they
    // must outlive it.
    FakeClipboard* clipboard = nullptr;
    FakePrompts* prompts = nullptr;
    ArticleEditor* editor = nullptr;
};

void ArticleEditorTest::init() {
    clipboard = new FakeClipboard;
    prompts = new FakePrompts;
    editor = new ArticleEditor(*prompts, *clipboard);
    editor->resize(400, 300);
}

void ArticleEditorTest::cleanup() {
    // The editor goes first because it still refers to the two fakes deleted after it.
    delete editor;
    delete prompts;
    delete clipboard;
}

void ArticleEditorTest::select(int anchor, int position) {
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

// The flag is cleared before each step so every check shows that this one step set it. The typed
// "x" lands at position 0, which shows setArticleText leaves the caret at the start.
void ArticleEditorTest::modifiedFlag_setByEveryChangeOfText() {
    QVERIFY(!editor->isArticleModified());
    editor->setArticleText(QStringLiteral("abc"));
    QVERIFY(editor->isArticleModified());

    editor->clearArticleModified();
    QTest::keyClicks(editor, QStringLiteral("x"));
    QCOMPARE(editor->articleText(), QStringLiteral("xabc"));
    QVERIFY(editor->isArticleModified());

    editor->clearArticleModified();
    editor->undo();
    QCOMPARE(editor->articleText(), QStringLiteral("abc"));
    QVERIFY(editor->isArticleModified());

    editor->clearArticleModified();
    editor->redo();
    QVERIFY(editor->isArticleModified());

    editor->clearArticleModified();
    select(0, 1);
    QTest::keyClick(editor, Qt::Key_Delete);
    QVERIFY(editor->isArticleModified());
}

// The text holds a tag split over two lines, so highlighting has formats to apply across blocks;
// none of that, nor showing, hiding or an explicit rehighlight, may count as a change.
void ArticleEditorTest::modifiedFlag_untouchedByHighlighting() {
    editor->setArticleText(QStringLiteral("<b>bold</b>\r\n<i\r\nx>"));
    editor->clearArticleModified();
    // Coming on screen marks the tags of a text loaded while hidden; going off screen drops the marks.
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QVERIFY(!editor->isArticleModified());
    editor->hide();
    QVERIFY(!editor->isArticleModified());
    editor->show();
    editor->document()->findChild<TagHighlighter*>()->rehighlight();
    QCoreApplication::processEvents();
    QVERIFY(!editor->isArticleModified());
}

// Loading sets the flag even when the text is empty.
void ArticleEditorTest::loadingEmptyText_setsModified() {
    editor->setArticleText(QString());
    QVERIFY(editor->isArticleModified());
}

void ArticleEditorTest::articleText_usesCrLf_data() {
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("expected");
    // Each row is the text loaded and the text read back. In the mixed row "b\n\rc" has a lone LF
    // followed by a lone CR, two breaks, so it reads back as "b\r\n\r\nc" with an empty line
    // between.
    QTest::newRow("CR LF") << u("a\r\nb") << u("a\r\nb");
    QTest::newRow("lone LF") << u("a\nb") << u("a\r\nb");
    QTest::newRow("lone CR") << u("a\rb") << u("a\r\nb");
    QTest::newRow("mixed, with empty lines") << u("a\r\n\r\nb\n\rc") << u("a\r\n\r\nb\r\n\r\nc");
    QTest::newRow("trailing break kept") << u("a\r\n") << u("a\r\n");
    QTest::newRow("no-break space kept") << u("a\u00A0b") << u("a\u00A0b");
    QTest::newRow("empty") << QString() << QString();
}

void ArticleEditorTest::articleText_usesCrLf() {
    QFETCH(QString, loaded);
    QFETCH(QString, expected);
    editor->setArticleText(loaded);
    QCOMPARE(editor->articleText(), expected);
}

// select(1, 4) covers "abc" in "xabcx", so the tags go around exactly those three characters.
void ArticleEditorTest::wrapSelection_putsTagsAroundSelectionOrAtCaret() {
    editor->setArticleText(QStringLiteral("xabcx\r\nline"));
    editor->clearArticleModified();
    select(1, 4);
    editor->wrapSelection(QStringLiteral("<b>"), QStringLiteral("</b>"));
    QCOMPARE(editor->articleText(), QStringLiteral("x<b>abc</b>x\r\nline"));
    QVERIFY(editor->isArticleModified());

    editor->moveCaretToStart();
    // With no selection both tags are inserted side by side at the caret.
    editor->wrapSelection(QStringLiteral("<i>"), QStringLiteral("</i>"));
    QCOMPARE(editor->articleText(), QStringLiteral("<i></i>x<b>abc</b>x\r\nline"));

    // Across a line break the break stays a line break.
    editor->setArticleText(QStringLiteral("ab\r\ncd"));
    // In the document CR LF is one position: a=0, b=1, break=2, c=3, d=4, so 1 to 4 covers "b",
    // the break and "c". blockCount 2 shows the break is still a block boundary, not text.
    select(1, 4);
    editor->wrapSelection(QStringLiteral("<ul>"), QStringLiteral("</ul>"));
    QCOMPARE(editor->articleText(), QStringLiteral("a<ul>b\r\nc</ul>d"));
    QCOMPARE(editor->document()->blockCount(), 2);
}

// Selecting backwards from 7 to 4 covers "two"; direction must not change what is replaced.
void ArticleEditorTest::replaceSelection_discardsSelectedText() {
    editor->setArticleText(QStringLiteral("one two"));
    select(7, 4); // backwards
    editor->replaceSelection(QStringLiteral("<br>"));
    QCOMPARE(editor->articleText(), QStringLiteral("one <br>"));
}

// Latin matches ignore case, so "ABC" and "Abc" count. The first line "abc ABC" is 7 characters
// plus one break position, so secondLine is 8 and the matches start at 0, 4 and 9.
void ArticleEditorTest::findNext_stepsThroughMatchesWithAnchorAtEnd() {
    editor->setArticleText(QStringLiteral("abc ABC\r\nxAbc"));
    editor->moveCaretToStart();
    const int secondLine = editor->document()->findBlockByNumber(1).position();
    const QList<int> starts{0, 4, secondLine + 1};
    for (int start : starts) {
        QVERIFY(editor->findNext(QStringLiteral("abc")));
        // After a match the caret sits at the match's start and the anchor at its end.
        QCOMPARE(editor->textCursor().position(), start);
        QCOMPARE(editor->textCursor().anchor(), start + 3);
    }
    // A failed search leaves the last match selected (anchor 12) and does not wrap around; only
    // moving the caret to the start lets the first match be found again.
    QVERIFY(!editor->findNext(QStringLiteral("abc")));
    QCOMPARE(editor->textCursor().anchor(), secondLine + 4);

    editor->moveCaretToStart();
    QVERIFY(editor->findNext(QStringLiteral("abc")));
    QCOMPARE(editor->textCursor().position(), 0);
}

// In "ab ab ab" the second "ab" spans 3 and 4; searching from the anchor at 4 skips it, so the
// third one at 6 is found, not the one under the selection.
void ArticleEditorTest::findNext_startsAtAnchorOfBackwardSelection() {
    editor->setArticleText(QStringLiteral("ab ab ab"));
    select(4, 0); // the anchor sits inside the second "ab"
    QVERIFY(editor->findNext(QStringLiteral("ab")));
    QCOMPARE(editor->textCursor().position(), 6);
}

void ArticleEditorTest::findNext_matchBeforeCaretFoundOnlyAfterRestart() {
    editor->setArticleText(u("Слово и слово"));
    // The caret sits after the first word, so the only exact match, at 0, lies behind it and the
    // first search fails.
    select(5, 5);
    QVERIFY(!editor->findNext(u("Слово")));
    editor->moveCaretToStart();
    QVERIFY(editor->findNext(u("Слово")));
    QCOMPARE(editor->textCursor().position(), 0);
    QVERIFY(!editor->findNext(u("Слово"))); // "слово" differs in case: Cyrillic is exact
}

// An empty search string finds nothing and leaves the selection 1 to 2 exactly as it was.
void ArticleEditorTest::findNext_emptyTextChangesNothing() {
    editor->setArticleText(QStringLiteral("abc"));
    select(1, 2);
    QVERIFY(!editor->findNext(QString()));
    QCOMPARE(editor->textCursor().anchor(), 1);
    QCOMPARE(editor->textCursor().position(), 2);
}

// updateClipboardCommands enables copy and cut only while something is selected; paste stays
// enabled whether or not anything is selected, even with the fake clipboard empty.
void ArticleEditorTest::popup_enablesCopyAndCutOnlyWithSelection() {
    editor->setArticleText(QStringLiteral("abc"));
    editor->updateClipboardCommands();
    QVERIFY(!action("copyAction")->isEnabled());
    QVERIFY(!action("cutAction")->isEnabled());
    QVERIFY(action("pasteAction")->isEnabled());

    select(2, 0);
    editor->updateClipboardCommands();
    QVERIFY(action("copyAction")->isEnabled());
    QVERIFY(action("cutAction")->isEnabled());
    QVERIFY(action("pasteAction")->isEnabled());
}

// Copy and cut are first enabled by a selection that is then dropped; opening the menu must check
// again, so both end up disabled. The menu is hidden afterwards so it does not stay open.
void ArticleEditorTest::contextMenu_runsPopupBeforeOpening() {
    editor->setArticleText(QStringLiteral("abc"));
    select(0, 1);
    editor->updateClipboardCommands();
    editor->moveCaretToStart();
    QMenu* menu = childNamed<QMenu>(editor, "editorMenu");
    QCOMPARE(menu->actions(),
             (QList<QAction*>{action("copyAction"), action("cutAction"), action("pasteAction")}));
    menu->popup(QPoint(0, 0));
    QVERIFY(!action("copyAction")->isEnabled());
    QVERIFY(!action("cutAction")->isEnabled());
    menu->hide();
}

// The same three characters selected forwards and backwards must copy the same text.
void ArticleEditorTest::copy_putsSelectionWithCrLf_data() {
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::newRow("forwards") << 1 << 4;
    QTest::newRow("backwards") << 4 << 1;
}

void ArticleEditorTest::copy_putsSelectionWithCrLf() {
    QFETCH(int, anchor);
    QFETCH(int, position);
    editor->setArticleText(QStringLiteral("ab\r\ncd"));
    editor->clearArticleModified();
    select(anchor, position);
    editor->copyToClipboard();
    // The document's block break comes out as CR LF in the copied text, and copying leaves text
    // and flag unchanged.
    QCOMPARE(clipboard->copies, QStringList{QStringLiteral("b\r\nc")});
    QCOMPARE(editor->articleText(), QStringLiteral("ab\r\ncd"));
    QVERIFY(!editor->isArticleModified());
}

// Selecting 7 to 3 backwards covers " two", which is copied and then removed, leaving "one".
void ArticleEditorTest::cut_removesSelectionAfterCopy() {
    editor->setArticleText(QStringLiteral("one two"));
    editor->clearArticleModified();
    select(7, 3); // backwards, as a search leaves it
    editor->cutToClipboard();
    QCOMPARE(clipboard->copies, QStringList{QStringLiteral(" two")});
    QCOMPARE(editor->articleText(), QStringLiteral("one"));
    QVERIFY(editor->isArticleModified());
}

// When the copy throws, the cut stops: the message reaches showError as the same text u builds,
// and the text, selection and flag stay as before.
void ArticleEditorTest::cut_whenCopyFails_showsErrorAndKeepsText() {
    editor->setArticleText(QStringLiteral("one two"));
    editor->clearArticleModified();
    select(0, 3);
    clipboard->failure = "Ошибка"; // error texts are in the system's encoding, as the core writes them
    editor->cutToClipboard();
    QCOMPARE(prompts->errors, QStringList{u("Ошибка")});
    QCOMPARE(editor->articleText(), QStringLiteral("one two"));
    QCOMPARE(selection(), QStringLiteral("one"));
    QVERIFY(!editor->isArticleModified());
}

// The backward selection 3 to 0 covers "one". The pasted CR LF becomes one block break, hence two
// blocks and "1\r\n2 two".
void ArticleEditorTest::paste_replacesSelection() {
    editor->setArticleText(QStringLiteral("one two"));
    editor->clearArticleModified();
    clipboard->content = QStringLiteral("1\r\n2");
    select(3, 0);
    editor->pasteFromClipboard();
    QCOMPARE(editor->articleText(), QStringLiteral("1\r\n2 two"));
    QCOMPARE(editor->document()->blockCount(), 2);
    QVERIFY(editor->isArticleModified());
}

// The fake's content is a null QString here, so the paste inserts nothing and only the selected "
// two" goes away.
void ArticleEditorTest::paste_withEmptyClipboard_deletesSelection() {
    editor->setArticleText(QStringLiteral("one two"));
    select(3, 7);
    editor->pasteFromClipboard();
    QCOMPARE(editor->articleText(), QStringLiteral("one"));
}

void ArticleEditorTest::keys_runMenuCommandsOnlyWhenEnabled() {
    // Shortcuts reach the editor only once its window is shown, active and focused.
    editor->show();
    editor->activateWindow();
    editor->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    editor->setArticleText(QStringLiteral("one two"));

    // Enabled from a previous popup, but nothing is selected now: the press re-checks first.
    select(0, 3);
    editor->updateClipboardCommands();
    editor->moveCaretToStart();
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(clipboard->copies.isEmpty());
    QCOMPARE(editor->articleText(), QStringLiteral("one two"));

    // Disabled by the last press, but now something is selected.
    select(0, 3);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->copies, QStringList{QStringLiteral("one")});
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(editor->articleText(), QStringLiteral(" two"));

    // After the cut the fake clipboard holds "one"; selecting 1 to 4 of " two" covers "two", so
    // pasting gives " one", and no error may have been shown along the way.
    select(1, 4);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->articleText(), QStringLiteral(" one"));
    QCOMPARE(prompts->errors, QStringList());
}

// Ctrl+Insert, Shift+Insert and Shift+Delete are Qt's standard copy, paste and cut keys; here none
// of them may copy anything or change the text, with the clipboard content ready to be pasted if
// they did.
void ArticleEditorTest::keys_builtInClipboardKeysAreOff() {
    editor->show();
    editor->activateWindow();
    editor->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    editor->setArticleText(QStringLiteral("one two"));
    clipboard->content = QStringLiteral("pasted");
    select(0, 3);
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Delete, Qt::ShiftModifier);
    QVERIFY(clipboard->copies.isEmpty());
    QCOMPARE(editor->articleText(), QStringLiteral("one two"));
}

// Shift+Return must make a real block break, read back as CR LF, rather than a line separator
// inside one block.
void ArticleEditorTest::shiftEnter_startsNewLine() {
    editor->setArticleText(QStringLiteral("ab"));
    select(1, 1);
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(editor->articleText(), QStringLiteral("a\r\nb"));
    QCOMPARE(editor->document()->blockCount(), 2);
}

void ArticleEditorTest::highlighter_marksTagsOnly_data() {
    QTest::addColumn<bool>("loadedWhileHidden");
    QTest::newRow("loaded on screen") << false;
    QTest::newRow("loaded while hidden, then shown") << true;
}

// The marks are made for the editor on screen; a hidden one is marked as it comes on screen, before
// anything is painted.
void ArticleEditorTest::highlighter_marksTagsOnly() {
    QFETCH(bool, loadedWhileHidden);
    // The three lines are "x <b>y", "z<a" and "href>w"; the tag begun on the second line ends on
    // the third.
    const QString text = QStringLiteral("x <b>y\r\nz<a\r\nhref>w");
    if (loadedWhileHidden)
        editor->setArticleText(text);
    editor->show();
    if (!loadedWhileHidden)
        editor->setArticleText(text);
    const auto* highlighter = editor->document()->findChild<TagHighlighter*>();
    QVERIFY(highlighter);
    const QTextCharFormat tag = highlighter->tagFormat();
    // For each line, which characters carry the tag format.
    const auto marked = [&](int line) {
        const QTextBlock block = editor->document()->findBlockByNumber(line);
        // block.length() counts the block's separator, so one is taken off to get one mask
        // character per visible character.
        QString mask(block.length() - 1, QLatin1Char('.'));
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            // Only ranges carrying exactly the tag format are marked; any other format leaves its
            // characters as dots.
            if (range.format == tag)
                mask.replace(range.start, range.length, QString(range.length, QLatin1Char('#')));
        }
        return mask;
    };
    QCOMPARE(marked(0), QStringLiteral("..###."));
    QCOMPARE(marked(1), QStringLiteral(".##"));
    QCOMPARE(marked(2), QStringLiteral("#####."));
}

QTEST_MAIN(ArticleEditorTest)
#include "ArticleEditorTest.moc"
