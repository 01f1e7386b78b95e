#pragma once

// The article source editor: plain text with every tag highlighted, its own modified flag,
// its own context menu with copy, cut and paste, and a line-bounded forward search.

#include <QPlainTextEdit>

class QAction;
class QMenu;
class UserPrompts;
class EditorClipboard;

class ArticleEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    ArticleEditor(UserPrompts& prompts, EditorClipboard& clipboard, QWidget* parent = nullptr);

    // The whole text with CR LF between lines, and loading one (any line break style).
    // Loading sets the modified flag like any other change of text.
    QString articleText() const;
    void setArticleText(const QString& text);

    // Set by every change of the text, cleared only by the program.
    bool isArticleModified() const { return modified_; }
    void clearArticleModified() { modified_ = false; }

    // Replaces the selection (inserts at the caret when nothing is selected).
    void replaceSelection(const QString& text);
    // Puts `open`, the selected text and `close` in place of the selection.
    void wrapSelection(const QString& open, const QString& close);
    // Puts the caret at the start with nothing selected.
    void moveCaretToStart();

    // Searches forward from the selection's anchor, line by line; Latin letters match either case.
    // Selects a match with the anchor at its end and returns true; false when nothing follows.
    bool findNext(const QString& text);

    QMenu* contextMenu() const { return PopupMenu1; }
    QAction* copyAction() const { return mCopy; }
    QAction* cutAction() const { return mCut; }
    QAction* pasteAction() const { return mPaste; }

    void PopupMenu1Popup();
    void mCopyClick();
    void mCutClick();
    void mPasteClick();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    UserPrompts& prompts_;
    EditorClipboard& clipboard_;
    bool modified_ = false;
    QMenu* PopupMenu1;
    QAction* mCopy;
    QAction* mCut;
    QAction* mPaste;
};
