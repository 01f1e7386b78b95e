#pragma once

// The reading aids of the main window: the whole-book search bar, back and forward through the
// articles seen, the page's zoom, printing and PDF. Each comes with its actions, on the window's keys
// and in the page's context menu; all of it appears on demand, so the window at rest looks as it
// always did. The window tells it which article is shown; it asks the window to show another.

#include "NavigationHistory.h"

#include "zelmara/data/ArticleTree.h"

#include <QObject>

#include <array>
#include <memory>
#include <optional>
#include <string>

class ArticlePanel;
class BookSearch;
class PageZoom;
class QAbstractItemModel;
class QAction;
class QWidget;
class SearchBar;
class SearchIndexKeeper;
class UserPrompts;

class ReadingAids : public QObject {
    Q_OBJECT
public:
    // The trees are the book's two subjects, 0 and 1; their models tell of every change.
    ReadingAids(QWidget& window, ArticlePanel& panel, std::array<zelmara::ArticleTree*, 2> trees,
                std::array<QAbstractItemModel*, 2> models, UserPrompts& prompts);
    ~ReadingAids() override;

    // Ctrl+F opens the search bar in view mode only; in edit mode the editor's toolbar finds in the
    // article.
    void setEditMode(bool editing) { editing_ = editing; }
    // The article on display changed: it is the latest in the history of pages seen, unless going
    // back or forward showed it, and the search's matches are marked in it when a result showed it.
    void articleShown(int tree, zelmara::ArticleNode* node);
    // A new history of pages seen, starting at the article on display.
    void startHistory();
    // The book is about to be read anew: the search forgets the old one at once.
    void bookAboutToBeReplaced();
    // An article's text was replaced: the search looks again.
    void textChanged(const zelmara::ArticleNode& node);

signals:
    // Going back or forward, or a search result: the window shows `node` of `tree` on its tab, selected,
    // and with `expand` opened one level.
    void articleRequested(int tree, const zelmara::ArticleNode& node, bool expand);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSearch();
    void buildHistory();
    void buildZoom();
    void buildPrinting();
    void watchTree(int tree, QAbstractItemModel& model);
    void goThroughHistory(std::optional<HistoryEntry> entry);
    void showSearchResult(int row);
    void updateActions();
    void printArticle();
    void saveArticlesAsPdf(bool withDescendants);

    QWidget& window_;
    ArticlePanel& panel_;
    std::array<zelmara::ArticleTree*, 2> trees_;
    UserPrompts& prompts_;
    SearchIndexKeeper* searchIndex_ = nullptr;
    BookSearch* search_ = nullptr;
    SearchBar* searchBar_ = nullptr;
    NavigationHistory history_;
    PageZoom* zoom_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* print_ = nullptr;
    QAction* pdf_ = nullptr;
    QAction* pdfWithBranch_ = nullptr;
    bool editing_ = false;
    int shownTree_ = 0;
    zelmara::ArticleNode* shownNode_ = nullptr;
    bool replaying_ = false; // going back or forward: the articles shown are not new history
    std::string markKey_;    // while a search result is shown: what to mark in its page
};
