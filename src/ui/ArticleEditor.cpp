// Placeholder so the window builds; the full editor replaces it.
#include "ArticleEditor.h"

#include "EditorClipboard.h"
#include "UserPrompts.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

// The prompts and clipboard are held by reference, so both must outlive the editor. The menu and
// its three actions are children of the editor and are destroyed with it.
ArticleEditor::ArticleEditor(UserPrompts& prompts, EditorClipboard& clipboard, QWidget* parent)
    : QPlainTextEdit(parent), prompts_(prompts), clipboard_(clipboard), PopupMenu1(new QMenu(this)),
      mCopy(new QAction(QStringLiteral("Копировать"), this)), mCut(new QAction(QStringLiteral("Вырезать"), this)),
      mPaste(new QAction(QStringLiteral("Вставить"), this)) {
    setObjectName(QStringLiteral("Memo1"));
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({mCopy, mCut, mPaste});
    // Any change that removes or adds characters sets the flag. A notice with nothing removed and
    // nothing added leaves it as it is. Changes made through setPlainText come through here too.
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed || added)
            modified_ = true;
    });
}

QString ArticleEditor::articleText() const {
    // Qt joins lines with '\n', and each one becomes CR LF here, so "a\nb" comes back as "a\r\nb".
    return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void ArticleEditor::setArticleText(const QString& text) {
    QString t = text;
    // CR LF pairs are replaced first and lone CRs after, so "a\r\nb\rc" becomes "a\nb\nc" with no
    // doubled breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(t);
    // The flag is also set here by hand, so loading always counts as a change, even when the
    // contents notice reported nothing.
    modified_ = true;
}

void ArticleEditor::replaceSelection(const QString& text) { textCursor().insertText(text); }

void ArticleEditor::wrapSelection(const QString& open, const QString& close) {
    // The selection is read before replaceSelection removes it. With nothing selected, only open
    // and close go in at the caret, as "<b></b>".
    replaceSelection(open + textCursor().selectedText() + close);
}

void ArticleEditor::moveCaretToStart() {
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::Start);
    // movePosition moves the anchor too by default, so any selection is dropped along with the
    // move.
    setTextCursor(c);
}

bool ArticleEditor::findNext(const QString&) { return false; }
void ArticleEditor::PopupMenu1Popup() {}
void ArticleEditor::mCopyClick() {}
void ArticleEditor::mCutClick() {}
void ArticleEditor::mPasteClick() {}
// The menu is shown at the mouse's screen position and runs modally. Qt's standard editor menu is
// never built.
void ArticleEditor::contextMenuEvent(QContextMenuEvent* event) { PopupMenu1->exec(event->globalPos()); }
