#pragma once

// The right-hand side while a subject tab is active: the article browser in view mode; in edit mode
// the red banner, the article source editor and its toolbar in the browser's place.

#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ArticleBrowser;
class ArticleEditor;
class QAction;
class EditorClipboard;
class EditorToolbar;
class QLabel;
class QSplitter;
class MarkupProblemsPanel;
class WritingAids;
class UserPrompts;

class ArticlePanel : public QWidget {
    Q_OBJECT
public:
    ArticlePanel(UserPrompts& prompts, EditorClipboard& clipboard, QWidget* parent = nullptr);

    // The mode is the editor's own visibility flag: on the test tab the whole panel is hidden while
    // the editor keeps it.
    bool isEditMode() const;
    // Leaving edit mode empties the editor and clears its modified flag.
    void setEditMode(bool editing);

    // Replaces the browser's page by the page around `body` (windows-1251).
    void showPage(std::string_view body);
    // Shows the pages around `bodies` one after the other; the last one stays.
    void showPages(const std::vector<std::string>& bodies);
    // Relative links in article pages lead into this folder. A link that leads nowhere is reported
    // in an error box.
    void setLinkFolder(const QString& folder);
    // False while a page opened from a link is on display instead of an article page.
    bool showsArticlePage() const;
    // Loads an article's source into the editor with the caret at the start and the modified flag clear;
    // out of edit mode only once edit mode starts, as laying out a huge article stalls the window.
    void loadArticle(const QString& text);
    // The editor's whole text, with CR LF between lines.
    QString editedText() const;
    // The same as the editor's document holds it, lines ended by U+2029: a copy, and no more, of a
    // large article.
    QString editedRawText() const;
    // Set by every change of the editor's text, cleared only by the program.
    bool isArticleModified() const;
    void clearArticleModified();
    void focusEditor();
    ArticleBrowser* browser() const { return browser_; }
    // An entry of the page's context menu, after the browser's own.
    void addPageAction(QAction* action);

    // The book behind the writing aids: how many nodes article links may name, and what the article a
    // link names is called.
    void setBookLookup(std::function<int()> nodeCount,
                       std::function<QString(const QString& address)> linkCaption);
    WritingAids& writingAids() const { return *aids_; }

    // Wide enough for edit mode's toolbar in either mode, so switching modes never widens the window.
    QSize minimumSizeHint() const override;

    // Says, without stopping anyone, how many markup problems the edited article has, if it was
    // edited and has any: on leaving edit mode or the article, and when the window closes.
    void noteProblemsLeft();

signals:
    // The browser is about to follow a link; a handler may cancel it.
    void beforeNavigate(const QString& address, bool* cancel);
    // The toolbar's "Просмотр" button.
    void viewModeRequested();
    // The editor's text changed, by the user or by loading.
    void editorTextChanged();

private:
    void loadIntoEditor(const QString& text);

    QLabel* banner_;
    QSplitter* splitter_;
    ArticleBrowser* preview_;
    MarkupProblemsPanel* problems_;
    WritingAids* aids_;
    QLabel* notice_;
    ArticleEditor* editor_;
    ArticleBrowser* browser_;
    EditorToolbar* toolbar_;
    QString textToLoad_; // the article's source, loaded into the editor when edit mode starts
};
