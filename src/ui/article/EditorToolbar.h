#pragma once

// The editor's toolbar: six markup buttons that put tags around or in place of the editor's selection,
// the search box with its button, and on the right edge the button that returns to view mode. The
// buttons take no focus, so the editor keeps its selection.

#include <QWidget>

class ArticleEditor;
class QLineEdit;
class UserPrompts;

class EditorToolbar : public QWidget {
    Q_OBJECT
public:
    EditorToolbar(ArticleEditor& editor, UserPrompts& prompts, QWidget* parent = nullptr);

    // Selects the next match of `text` in the editor; when nothing more is found, says so and puts the
    // caret at the start, so the next search begins from the top. An empty text does nothing.
    void find(const QString& text);

    // As wide as the controls on the left and the view button on the right need without covering
    // each other.
    QSize minimumSizeHint() const override;

signals:
    void viewModeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onFindClicked();

    ArticleEditor& editor_;
    UserPrompts& prompts_;
    QLineEdit* searchText_;
    QWidget* findButton_;
    QWidget* viewButtonPanel_;
};
