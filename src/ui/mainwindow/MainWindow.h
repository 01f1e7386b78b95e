#pragma once

// The main window: the tabs with the two subject trees, the test instruction and the About page on
// the left; the article panel or the test page on the right. It wires the parts to the book and the
// test; each part owns its widgets and does its own job.

#include "Book.h"
#include "editing/EditHistory.h"
#include "reading/NavigationHistory.h"
#include "zelmara/constitution/TestEngine.h"

#include <QMainWindow>
#include <QPoint>
#include <QStringList>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class ArticlePanel;
class ArticleTreeView;
class BookRecovery;
class BookLoader;
class BookSearch;
class EditorClipboard;
class QAction;
class QMenu;
class PageZoom;
class QTabWidget;
class SearchBar;
class TestPage;
class UserPrompts;

class MainWindow : public QMainWindow, private EditHistoryHost {
    Q_OBJECT
public:
    MainWindow(UserPrompts& prompts, EditorClipboard& clipboard, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up, in this order: loadBook, show, showFirstArticles (openMainWindow does all three).
    // The book is read from `file`, or taken from `reading` of that file when one was started.
    void loadBook(const zelmara::BookFile& file, BookLoader* reading = nullptr);
    // Frees the splash window, shows the first article of each subject, and only then lets the link
    // handler see the browser's navigations.
    void showFirstArticles();
    void holdSplash(std::unique_ptr<QWidget> splash) { splash_ = std::move(splash); }

    // Edit mode: the switch, and the commit of the editor's text into the current article.
    void toggleEditMode();
    void commitEditedArticle();
    bool isEditMode() const;

    // Tree editing, on the tree of the active tab. updateTreeMenu runs before the tree menu opens.
    void updateTreeMenu();
    void addBranch();
    void addSubBranch();
    void deleteBranch();
    void onRenameStarted(ArticleTreeView* tree, zelmara::ArticleNode* node);
    void onRenamed(ArticleTreeView* tree, zelmara::ArticleNode* node, const QString& caption);
    // A node of `dropTarget` dropped at `point`, in the tree's viewport coordinates.
    void onNodeDropped(ArticleTreeView* dropTarget, QPoint point);

    // Undo and redo of the edits of both trees, with the focus in a tree in edit mode.
    void undo();
    void redo();
    // "Ссылки на эту статью…": the list of the articles linking to the tree's selected node, or, from
    // the page, to the article on display.
    void showLinkedArticles(ArticleTreeView* tree, const zelmara::ArticleNode* node);

    zelmara::ArticleNode* currentNode() const { return currentNode_; }
    Book& book() { return book_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tabs, in their order.
    enum Tab { FirstSubjectTab, SecondSubjectTab, TestTab, AboutTab };

    // Shows `node` of `tree`: commits a pending edit, loads the page and the editor, makes it current.
    // Every selection change, subject tab change, entry into edit mode and drop ends here.
    void showArticle(ArticleTreeView* tree, zelmara::ArticleNode* node);
    // Turns a click on an article link into a selection in the active tree and cancels the navigation.
    void onBeforeNavigate(const QString& address, bool* cancel);
    // Runs the save question; false when the data file could not be written and the window stays open.
    bool mayClose();
    // Writes both trees to the data file after asking, when anything changed. Throws zelmara::Error
    // when the file cannot be written; the changes are then still marked as unsaved.
    void saveAfterAsking();

    void buildLayout();
    void buildMenus();
    void connectEditing();
    void buildStatementList();
    void releaseBook();
    void onTabChanged();
    void centreTestFrame();
    void showFirstArticle(ArticleTreeView* tree);
    std::array<ArticleTreeView*, 2> trees() const { return {firstTree_, secondTree_}; }
    ArticleTreeView* activeTree() const;
    void showTreeMenu(ArticleTreeView* tree, QPoint point);
    void insertBranch(bool asChild);
    void setTreesEditing(bool editing);
    void setTreesReadOnly(bool readOnly);
    void buildHistoryActions();

    void commitPendingEdit() override;
    void aboutToChangeTree() override;
    void treeChanged(ArticleTreeView& tree, zelmara::ArticleNode* node) override;

    // The reading aids (Reading.cpp): search, history, zoom, printing.
    void buildReadingAids();
    void startHistory();
    void onArticleShown(ArticleTreeView* tree, zelmara::ArticleNode* node);
    void goToArticle(int treeIndex, const zelmara::ArticleNode& node, bool expand);
    void goThroughHistory(std::optional<HistoryEntry> entry);
    void showSearchResult(int row);
    void updateReadingActions();
    void printArticle();
    void saveArticlesAsPdf(bool withDescendants);

    UserPrompts& prompts_;
    EditorClipboard& clipboard_;
    Book book_;
    zelmara::TestEngine engine_;
    QStringList statements_;
    // The node whose article is on display and in the editor: set by showArticle as its last step,
    // forgotten when its branch is deleted.
    zelmara::ArticleNode* currentNode_ = nullptr;
    std::string captionBeforeRename_; // the caption of the node whose renaming began last
    std::unique_ptr<QWidget> splash_;
    std::unique_ptr<BookRecovery> recovery_; // after the book: goes first, as it records the book's changes

    QTabWidget* tabs_ = nullptr;
    ArticleTreeView* firstTree_ = nullptr;
    ArticleTreeView* secondTree_ = nullptr;
    ArticlePanel* articlePanel_ = nullptr;
    TestPage* testPage_ = nullptr;
    QMenu* treeMenu_ = nullptr;
    QAction* addBranchAction_ = nullptr;
    QAction* addSubBranchAction_ = nullptr;
    QAction* deleteBranchAction_ = nullptr;
    QMenu* viewTreeMenu_ = nullptr; // the trees' context menu in view mode
    QAction* linkedArticlesAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    EditHistory* history_ = nullptr;

    struct ReadingAids {
        BookSearch* search = nullptr;
        SearchBar* searchBar = nullptr;
        std::unique_ptr<NavigationHistory> history;
        PageZoom* zoom = nullptr;
        QAction* back = nullptr;
        QAction* forward = nullptr;
        QAction* print = nullptr;
        QAction* pdf = nullptr;
        QAction* pdfWithBranch = nullptr;
        bool replaying = false; // going back or forward: the articles shown are not new history
        std::string markKey;    // while a search result is shown: what to mark in its page
    } reading_;
};
