#pragma once

// The article source editor: plain text with every tag highlighted, its own modified flag,
// its own context menu with copy, cut and paste, and a line-bounded forward search.

#include <QPlainTextEdit>

class QAction;
class QKeyEvent;
class QMenu;
class TagHighlighter;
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

    // The selected text with CR LF between lines.
    QString selectedArticleText() const;
    // Replaces the selection (inserts at the caret when nothing is selected) and sets the modified
    // flag, also when nothing was selected and the text is empty.
    void replaceSelection(const QString& text);
    // Puts `open`, the selected text and `close` in place of the selection.
    void wrapSelection(const QString& open, const QString& close);
    // Puts the caret at the start with nothing selected.
    void moveCaretToStart();

    // Searches forward from the selection's anchor, line by line; Latin letters match either case.
    // Selects a match with the anchor at its end and returns true; false when nothing follows.
    // An empty text is no search: it returns false and changes nothing, so the caller tests for it
    // before reporting that the search has ended.
    bool findNext(const QString& text);

    // Runs before the context menu opens and before each of its keys: copy and cut need a selection.
    void updateClipboardCommands();
    // Copy, cut and paste through the clipboard; a clipboard error is shown and changes nothing.
    void copyToClipboard();
    void cutToClipboard();
    void pasteFromClipboard();

signals:
    // The context menu is about to open for a click at `position` (viewport coordinates); a handler
    // may put entries of its own in it.
    void contextMenuOpening(QMenu* menu, QPoint position);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QAction* commandForKey(const QKeyEvent* event) const;
    void copySelection();

    UserPrompts& prompts_;
    EditorClipboard& clipboard_;
    bool modified_ = false;
    TagHighlighter* highlighter_;
    QMenu* menu_;
    QAction* copyAction_;
    QAction* cutAction_;
    QAction* pasteAction_;
};
