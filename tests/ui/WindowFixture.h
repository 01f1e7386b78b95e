#pragma once

// The main window as the program opens it, on a fresh copy of a book in a temporary folder, with
// scripted answers to its questions. Create one per test function and drop it in cleanup().

#include "ArticleBrowser.h"
#include "ArticleEditor.h"
#include "ArticleTreeModel.h"
#include "ArticleTreeView.h"
#include "BookFixture.h"
#include "ModelShape.h"
#include "OpenMainWindow.h"
#include "QtEditorClipboard.h"
#include "ScriptedPrompts.h"
#include "TForm1.h"

#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

#include <memory>

inline QString captionOf(const zelmara::ArticleNode* node) {
    return node ? fromCp1251(node->caption()) : QString();
}

inline QString textOf(const zelmara::ArticleNode* node) {
    return node && node->info() ? fromCp1251(node->info()->ArticleText) : QString();
}

class WindowFixture {
public:
    WindowFixture() { QVERIFY(dir.isValid()); }

    // Opens on a copy of `book` (the small fixture book unless told otherwise).
    void open(const QString& book = kFixtureBook) {
        writeDataFile(dir, book);
        openOnFolder();
    }
    // Opens on whatever the folder holds.
    void openOnFolder() {
        window = openMainWindow(folderPath(dir), prompts, clipboard);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    TForm1& w() { return *window; }
    ArticleTreeView* tree(int index) { return index == 0 ? w().TreeView1 : w().TreeView2; }
    zelmara::ArticleTree& nodes(int index) { return tree(index)->articleTree(); }
    zelmara::ArticleNode& node(int treeIndex, int absoluteIndex) {
        return nodes(treeIndex).nodeAt(absoluteIndex);
    }
    QString shape(int treeIndex) { return shapeOf(*tree(treeIndex)->articleModel()); }
    QString page() { return w().WebBrowser1->toPlainText().trimmed(); }

    // Shows the subject tab of the tree and enters edit mode there.
    void editOn(int treeIndex) {
        w().PageControl1->setCurrentIndex(treeIndex);
        w().EditClick();
        QVERIFY(w().isEditMode());
    }
    void select(int treeIndex, int absoluteIndex) {
        tree(treeIndex)->selectNode(node(treeIndex, absoluteIndex));
    }
    // Puts text at the end of the article in the editor, as typing would (QTest types Latin-1 only).
    void typeAtEnd(const QString& text) {
        QTextCursor cursor = w().Memo1->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        w().Memo1->setTextCursor(cursor);
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    QtEditorClipboard clipboard;
    std::unique_ptr<TForm1> window; // goes before the prompts and the clipboard it refers to
};
