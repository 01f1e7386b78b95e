#pragma once

// The main window as the program opens it, on a fresh copy of a book in a temporary folder, with
// scripted answers to its questions. Create one per test function and drop it in cleanup().

#include "BookFixture.h"
#include "ChildNamed.h"
#include "ModelShape.h"
#include "ScriptedPrompts.h"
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

#include <QAction>
#include <QMenu>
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

    // Shows the subject tab of the tree and enters edit mode there.
    void editOn(int treeIndex) {
        tabs()->setCurrentIndex(treeIndex);
        w().toggleEditMode();
        QVERIFY(w().isEditMode());
    }
    void select(int treeIndex, int absoluteIndex) {
        tree(treeIndex)->selectNode(node(treeIndex, absoluteIndex));
    }
    // Puts text at the end of the article in the editor, as typing would (QTest types Latin-1 only).
    void typeAtEnd(const QString& text) {
        QTextCursor cursor = editor()->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        editor()->setTextCursor(cursor);
    }

    bool readAhead = false;
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    QtEditorClipboard clipboard;
    std::unique_ptr<MainWindow> window; // goes before the prompts and the clipboard it refers to
};
