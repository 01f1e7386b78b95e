#pragma once

// The main window: the page control with the two subject trees, the test instruction and the About
// page on the left; the article panel or the test page on the right. It wires the widgets to the
// book and the test; each widget does its own job.

#include "Book.h"
#include "zelmara/constitution/TestEngine.h"

#include <QMainWindow>
#include <QPoint>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class ArticleBrowser;
class ArticleEditor;
class ArticleTreeView;
class EditorClipboard;
class EditorToolbar;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QTabWidget;
class TestPage;
class UserPrompts;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1(UserPrompts& prompts, EditorClipboard& clipboard, QWidget* parent = nullptr);
    ~TForm1() override;

    // Start-up, in this order: FormCreate, show, FormShow (openMainWindow does all three).
    void FormCreate(const std::filesystem::path& folder);
    void FormShow();
    // The splash window; FormShow frees it.
    void holdSplash(std::unique_ptr<QWidget> splash) { Form2 = std::move(splash); }
    // Runs the save question; false when the data file could not be written and the window stays open.
    bool FormCloseQuery();
    void FormDestroy();
    void FormResize();

    void PageControl1Change();
    // Shows `node` of `tree`: commits a pending edit, loads the page and the editor, makes it current.
    void TreeView1Change(ArticleTreeView* tree, zelmara::ArticleNode* node);
    void ShowText(std::string_view body);
    void WebBrowser1OnBeforeNavigate2(const QString& address, bool* cancel);

    // Edit mode: the switch, and the commit of the editor's text into the current article.
    void EditClick();
    void SaveEd();
    bool isEditMode() const;

    // Tree editing, on the tree of the active tab.
    void PopupMenu2Popup();
    void mAddClick();
    void mAddSubClick();
    void mDelClick();
    void TreeView1Editing(ArticleTreeView* tree, zelmara::ArticleNode* node);
    void TreeView1Edited(ArticleTreeView* tree, zelmara::ArticleNode* node, const QString& caption);
    // A node of `dropTarget` dropped at `point`, in the tree's viewport coordinates.
    void TreeView1EndDrag(ArticleTreeView* dropTarget, QPoint point);
    void DisposeNode(zelmara::ArticleNode& node);

    // Editor commands.
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton8Click();
    void Find(const QString& text);

    // Writes both trees to the data file after asking, when anything changed. Throws zelmara::Error
    // when the file cannot be written; the changes are then still marked as unsaved.
    void SaveXML();

    zelmara::ArticleNode* currentNode() const { return CurrentNode; }
    Book& book() { return book_; }
    const zelmara::TestEngine& testEngine() const { return engine_; }

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QWidget* TabSheet4;
    ArticleTreeView* TreeView1;
    ArticleTreeView* TreeView2;
    QSplitter* Splitter1;
    QWidget* Panel1;
    QLabel* Label23;
    ArticleEditor* Memo1;
    ArticleBrowser* WebBrowser1;
    EditorToolbar* Panel2;
    TestPage* Panel3;
    QMenuBar* MainMenu1;
    QAction* mEdit1;
    QMenu* PopupMenu2;
    QAction* mAdd;
    QAction* mAddSub;
    QAction* N3;
    QAction* mDel;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void buildArticlePanel(QWidget* parent);
    void buildMenus();
    void BuildQuestions();
    void showFirstNode(ArticleTreeView* tree);
    void connectEditing();
    ArticleTreeView* activeTree() const;
    void showPopupMenu2(ArticleTreeView* tree, QPoint point);
    void addBranch(bool asChild);
    void setTreesEditing(bool editing);
    void setTreesReadOnly(bool readOnly);

    UserPrompts& prompts_;
    EditorClipboard& clipboard_;
    Book book_;
    zelmara::TestEngine engine_;
    QStringList Questions;
    zelmara::ArticleNode* CurrentNode = nullptr;
    std::string OldCaption; // the caption of the node whose renaming began last
    std::unique_ptr<QWidget> Form2;
};
