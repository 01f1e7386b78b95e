#pragma once

// The main window as the program opens it, on a fresh copy of a book in a temporary folder, with
// scripted answers to its questions. Create one per test function and drop it in cleanup().

#include "BookFixture.h"
#include "ChildNamed.h"
#include "ModelShape.h"
#include "ScriptedPrompts.h"
#include "UserActions.h"
#include "article/ArticleBrowser.h"
#include "article/ArticleEditor.h"
#include "article/ArticlePanel.h"
#include "article/EditorToolbar.h"
#include "article/QtEditorClipboard.h"
#include "editing/EditedBook.h"
#include "mainwindow/BookLoader.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OpenMainWindow.h"
#include "testpage/TestPage.h"
#include "tree/ArticleTreeModel.h"
#include "tree/ArticleTreeView.h"
#include "zelmara/data/BookFile.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

#include <memory>
#include <optional>

inline QString captionOf(const zelmara::ArticleNode* node) {
    return node ? fromCp1251(node->caption()) : QString();
}

inline QString textOf(const zelmara::ArticleNode* node) {
    return node && node->info() ? fromCp1251(node->info()->html) : QString();
}

class WindowFixture {
public:
    WindowFixture() { QVERIFY(dir.isValid()); }

    // Opens on a copy of `book` (the small fixture book unless told otherwise).
    void open(const QString& book = kFixtureBook) {
        writeDataFile(dir, book);
        openOnFolder();
    }
    // Opens on whatever the folder holds; with `readAhead`, as the program does, on a reading of the
    // book started beforehand.
    void openOnFolder() {
        const zelmara::BookFile file = zelmara::BookFile::inFolder(folderPath(dir));
        std::optional<BookLoader> reading;
        if (readAhead)
            reading.emplace(file);
        window = openMainWindow(file, prompts, clipboard, {}, reading ? &*reading : nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    MainWindow& w() { return *window; }
    // The window's parts and widgets, found by their object names.
    template <typename T> T* child(const char* name) { return childNamed<T>(window.get(), name); }
    QTabWidget* tabs() { return child<QTabWidget>("tabs"); }
    ArticleTreeView* tree(int index) {
        return child<ArticleTreeView>(index == 0 ? "firstSubjectTree" : "secondSubjectTree");
    }
    // The tree of the subject tab on show (the first one on the other tabs).
    ArticleTreeView* activeTree() { return tree(tabs()->currentIndex() == 1 ? 1 : 0); }
    ArticlePanel* articlePanel() { return child<ArticlePanel>("articlePanel"); }
    ArticleEditor* editor() { return child<ArticleEditor>("articleEditor"); }
    ArticleBrowser* browser() { return child<ArticleBrowser>("articleBrowser"); }
    EditorToolbar* toolbar() { return child<EditorToolbar>("editorToolbar"); }
    TestPage* testPage() { return child<TestPage>("testPage"); }
    QMenu* treeMenu() { return child<QMenu>("treeMenu"); }
    QAction* action(const char* name) { return child<QAction>(name); }

    zelmara::ArticleTree& nodes(int index) { return tree(index)->articleTree(); }
    zelmara::ArticleNode& node(int treeIndex, int absoluteIndex) {
        return nodes(treeIndex).nodeAt(absoluteIndex);
    }
    QString shape(int treeIndex) { return shapeOf(*tree(treeIndex)->articleModel()); }
    QString page() { return browser()->toPlainText().trimmed(); }
    // The caption of the row highlighted in the tree; empty when none is.
    QString selectedCaption(int treeIndex) { return tree(treeIndex)->currentIndex().data().toString(); }
    // The node is the one on display: its row selected, its caption heading the page.
    void expectShown(int treeIndex, int absoluteIndex) {
        const zelmara::ArticleNode& shown = node(treeIndex, absoluteIndex);
        QCOMPARE(tree(treeIndex)->selectedNode(), &shown);
        QVERIFY2(page().startsWith(captionOf(&shown).toUpper()), qPrintable(page()));
    }
    // Edit mode as the user sees it: its red banner over the article panel (the panel itself is
    // hidden on the test tab).
    bool editModeShown() { return !child<QLabel>("editModeBanner")->isHidden(); }

    // Clicks the tab, as the user chooses one.
    void showTab(int index) {
        QTabBar* bar = tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCOMPARE(tabs()->currentIndex(), index);
    }
    // Ctrl+E, to whichever widget has the focus.
    void toggleEditMode() { QVERIFY(pressKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_E))); }
    // Shows the subject tab of the tree and enters edit mode there.
    void editOn(int treeIndex) {
        showTab(treeIndex);
        toggleEditMode();
        QVERIFY(editModeShown());
    }
    void select(int treeIndex, int absoluteIndex) {
        tree(treeIndex)->selectNode(node(treeIndex, absoluteIndex));
    }
    // Where a click hits the node's row, brought into view first.
    QPoint rowOf(int treeIndex, int absoluteIndex) {
        const QModelIndex row = tree(treeIndex)->articleModel()->indexOf(&node(treeIndex, absoluteIndex));
        tree(treeIndex)->scrollTo(row);
        return tree(treeIndex)->visualRect(row).center();
    }
    // The item of the active tree's context menu, opened on its selected node.
    void choose(const char* action) { QVERIFY(chooseFromTreeMenu(activeTree(), action)); }
    void addBranch() { choose("addBranchAction"); }
    void addSubBranch() { choose("addSubBranchAction"); }
    // Deletes the selected branch, answering the question with `answer`.
    void deleteBranch(bool answer = true) {
        prompts.answers.append(answer);
        choose("deleteBranchAction");
    }
    void rename(const QString& caption, Qt::Key finish = Qt::Key_Return) {
        QVERIFY(renameSelected(activeTree(), caption, finish));
    }
    // Drags the active tree's selected node and drops it at `point` of the tree's viewport.
    void drop(QPoint point) { dropSelectedNode(activeTree(), point); }
    // Ctrl+Z and Ctrl+Y with the focus in the active tree.
    void undo() { QVERIFY(pressKeysIn(activeTree(), QKeySequence(Qt::CTRL | Qt::Key_Z))); }
    void redo() { QVERIFY(pressKeysIn(activeTree(), QKeySequence(Qt::CTRL | Qt::Key_Y))); }
    // Puts text at the end of the article in the editor, as typing would (QTest types Latin-1 only).
    void typeAtEnd(const QString& text) {
        QTextCursor cursor = editor()->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        editor()->setTextCursor(cursor);
    }

    // Closes the window as the user does, answering the save question with `save` should it come;
    // true when it came. The window stays open when the save fails.
    bool closeAsksToSave(bool save = false) {
        const qsizetype asked = prompts.questions.size();
        prompts.answers.append(save);
        window->close();
        const bool asks = prompts.questions.size() > asked;
        if (!asks)
            prompts.answers.removeLast();
        return asks;
    }
    // The book as the data file now holds it: what a save wrote.
    struct SavedBook {
        zelmara::ArticleTree first;
        zelmara::ArticleTree second;
        zelmara::ArticleTree& tree(int index) { return index == 0 ? first : second; }
        QString shape(int index) { return shapeOf(ArticleTreeModel(tree(index))); }
        QString text(int treeIndex, int absoluteIndex) {
            return textOf(&tree(treeIndex).nodeAt(absoluteIndex));
        }
    };
    std::unique_ptr<SavedBook> savedBook() {
        auto saved = std::make_unique<SavedBook>();
        zelmara::BookFile::inFolder(folderPath(dir)).load(saved->first, saved->second);
        return saved;
    }

    bool readAhead = false;
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    QtEditorClipboard clipboard;
    std::unique_ptr<MainWindow> window; // goes before the prompts and the clipboard it refers to
};
