#pragma once

// The main window: the tabs with the two subject trees, the test instruction and the About page on
// the left; the article panel or the test page on the right. It lays the parts out and wires them to
// the book being edited, switches edit mode, and asks to save on close; each part does its own job.

#include "editing/Subject.h"

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/BookFile.h"
#include "zelmara/data/BookLock.h"

#include <QMainWindow>
#include <QPoint>

#include <array>
#include <memory>

class ArticlePanel;
class ArticleTreeView;
class BookLoader;
class EditedBook;
class EditorClipboard;
class QTabWidget;
class ReadingAids;
class ShownArticle;
class TestPage;
class TreeEditor;
class UserPrompts;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(UserPrompts& prompts, EditorClipboard& clipboard, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up, in this order: loadBook, show, showFirstArticles (openMainWindow does all three).
    // The book is read from `file`, or taken from `loader` of that file when one was started.
    void loadBook(const zelmara::BookFile& file, BookLoader* loader = nullptr);
    // Frees the splash window, offers back a crashed run's changes, shows the first article of each
    // subject, and only then lets the link handler see the browser's navigations.
    void showFirstArticles();
    void holdSplash(std::unique_ptr<QWidget> splash) { splash_ = std::move(splash); }

    // Edit mode's switch (Ctrl+E, and the toolbar's view mode button).
    void toggleEditMode();
    bool isEditMode() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The tabs, in their order: the subjects' sheets at their subjects' numbers.
    enum Tab { FirstSubjectTab, SecondSubjectTab, TestTab, AboutTab };

    void buildLayout();
    void buildEditModeAction();
    void connectParts();
    ArticleTreeView* view(Subject subject) const { return views_[subjectNumber(subject)]; }
    Subject subjectOf(const ArticleTreeView* tree) const;
    void showFirstArticle(Subject subject);
    // Shows `node` of the subject on its tab and selects it; `expand` opens it one level, as a link does.
    void goToArticle(Subject subject, const zelmara::ArticleNode& node, bool expand);
    void onTabChanged();
    // Turns a click on an article link into a selection in the active tree and cancels the navigation.
    void onBeforeNavigate(const QString& address, bool* cancel);
    // The edit mode's link checks and the preview's link hints read the active tree.
    void lendTreeToWritingAids();
    // Watches the book's file for changes by other programs, from when the first articles are shown.
    void watchBookFile();
    void onBookChangedOnDisk(zelmara::DiskChange change, const QString& file);
    // Reads the book again from its file; only while nothing is unsaved.
    void reloadBook();
    // No edit mode, nothing saved: the book is another copy's to change, or its file could not be read.
    void showReadOnly(bool otherCopyEdits);
    // Runs the save question; false when the data file could not be written and the window stays open.
    bool mayClose();
    // Writes both trees to the data file after asking, when anything changed; false when the user
    // cancelled a save over a file changed meanwhile. Throws zelmara::Error when the file cannot be
    // written; the changes are then still unsaved.
    bool saveAfterAsking();

    UserPrompts& prompts_;
    EditorClipboard& clipboard_;
    std::unique_ptr<EditedBook> book_; // outlives the views, whose models watch its trees
    std::unique_ptr<QWidget> splash_;
    bool toldChangedUnderEdits_ = false;
    zelmara::BookLock lock_; // tells a second copy the book is open here, until the window closes

    QTabWidget* tabs_ = nullptr;
    std::array<ArticleTreeView*, 2> views_{};
    ArticlePanel* articlePanel_ = nullptr;
    TestPage* testPage_ = nullptr;
    ShownArticle* shown_ = nullptr;
    TreeEditor* treeEditor_ = nullptr;
    ReadingAids* readingAids_ = nullptr;
};
