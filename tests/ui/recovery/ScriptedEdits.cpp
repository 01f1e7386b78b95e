/*
 * Drives the main window through edits made as a user makes them, each chosen by a std::mt19937
 * seeded in the constructor. begin shows the first tab and enters edit mode; each step then draws
 * a number from 0 to 99 and runs the action whose range holds it. Many actions draw further
 * numbers only when the window's state allows them, so the draws follow the seed and that state.
 * held serializes both trees, lending the editor's uncommitted text to the selected article only
 * for the time of the write.
 */
#include "ScriptedEdits.h"

#include "UserActions.h"
#include "article/ArticleEditor.h"
#include "common/Cp1251Codec.h"
#include "tree/ArticleTreeModel.h"
#include "tree/ArticleTreeView.h"
#include "zelmara/data/Cp1251.h"
#include "zelmara/data/DataFileWriter.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTextCursor>

#include <utility>

namespace {

// Tab 0 maps to the first tree; any other index maps to the second.
ArticleTreeView* treeOf(const QWidget& window, int tab) {
    return window.findChild<ArticleTreeView*>(tab == 0 ? QStringLiteral("firstSubjectTree")
                                                       : QStringLiteral("secondSubjectTree"));
}

} // namespace

ScriptedEdits::ScriptedEdits(QWidget& window, unsigned seed)
    : window_(window), editor_(window.findChild<ArticleEditor*>(QStringLiteral("articleEditor"))),
      tabs_(window.findChild<QTabWidget*>(QStringLiteral("tabs"))), rng_(seed) {}

void ScriptedEdits::begin() {
    tabs_->setCurrentIndex(0);
    toggleEditMode();
}

void ScriptedEdits::toggleEditMode() {
    pressKeys(&window_, QKeySequence(Qt::CTRL | Qt::Key_E));
}

ArticleTreeView* ScriptedEdits::tree() const {
    return treeOf(window_, tabs_->currentIndex());
}

// Letters of both alphabets, spaces, tags and line breaks; no "&", whose escapes a save cannot tell
// from the text, and in captions nothing a caption may not hold.
QString ScriptedEdits::randomText(int maxLength, bool caption) {
    static const QString kText = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяABCxyz <b></b>\r\n");
    static const QString kCaption = QStringLiteral("АБВабвгдежзXYZxyz");
    const QString& alphabet = caption ? kCaption : kText;
    QString out;
    // pick(maxLength) gives 0 to maxLength−1, so the length runs from 1 to maxLength; for example,
    // 6 gives lengths 1 to 6.
    const int length = 1 + pick(maxLength);
    for (int i = 0; i < length; ++i)
        out += alphabet[pick(static_cast<int>(alphabet.size()))];
    return out;
}

void ScriptedEdits::type() {
    QTextCursor cursor = editor_->textCursor();
    // characterCount is at least 1, so pick never gets zero, and every position from 0 to
    // characterCount−1 is a valid cursor position.
    cursor.setPosition(pick(editor_->document()->characterCount()));
    cursor.insertText(randomText(6, false));
    editor_->setTextCursor(cursor);
}

void ScriptedEdits::selectSomeNode() {
    ArticleTreeView* tree = this->tree();
    const int count = tree->articleTree().count();
    // This guard keeps pick from taking zero on an empty tree.
    if (count > 0)
        tree->selectNode(tree->articleTree().nodeAt(pick(count)));
}

void ScriptedEdits::rename() {
    ArticleTreeView* tree = this->tree();
    if (tree->selectedNode())
        renameSelected(tree, randomText(12, true));
}

void ScriptedEdits::deleteSomeBranch() {
    // Small branches only, so the book does not run dry within a trial.
    ArticleTreeView* tree = this->tree();
    const zelmara::ArticleNode* node = tree->selectedNode();
    if (node && node->subtreeSize() <= 3 && tree->articleTree().count() > 10)
        chooseFromTreeMenu(tree, "deleteBranchAction");
}

void ScriptedEdits::dropOnSomeNode() {
    ArticleTreeView* tree = this->tree();
    const int count = tree->articleTree().count();
    // Returning before the draw means an empty or unselected tree consumes no random number.
    if (count < 2 || !tree->selectedNode())
        return;
    const QModelIndex target = tree->articleModel()->indexOf(&tree->articleTree().nodeAt(pick(count)));
    tree->scrollTo(target);
    // The events are processed so that the view lays out the scrolled-to row before visualRect
    // reads it; if the row is still not shown, the rect is invalid and the drop is skipped.
    QCoreApplication::processEvents();
    const QRect row = tree->visualRect(target);
    if (row.isValid())
        dropSelectedNode(tree, row.center());
}

void ScriptedEdits::step() {
    // The ranges are: type 40, select 18, add branch 6, add sub-branch 5, rename 7, delete 4, drop
    // 4, undo 6, redo 3, switch tab 3, and toggle 4, out of 100.
    const int choice = pick(100);
    if (choice < 40)
        type();
    else if (choice < 58)
        selectSomeNode();
    else if (choice < 64)
        chooseFromTreeMenu(tree(), "addBranchAction");
    else if (choice < 69)
        chooseFromTreeMenu(tree(), "addSubBranchAction");
    else if (choice < 76)
        rename();
    else if (choice < 80)
        deleteSomeBranch();
    else if (choice < 84)
        dropOnSomeNode();
    else if (choice < 90)
        pressKeysIn(tree(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    else if (choice < 93)
        pressKeysIn(tree(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    else if (choice < 96)
        tabs_->setCurrentIndex(1 - tabs_->currentIndex());
    else {
        // Out of edit mode and back: leaving commits the article.
        toggleEditMode();
        toggleEditMode();
    }
    // Letting queued events run means the next step or held sees the edit's full effect.
    QCoreApplication::processEvents();
}

QByteArray ScriptedEdits::held() const {
    zelmara::ArticleTree& first = treeOf(window_, 0)->articleTree();
    zelmara::ArticleTree& second = treeOf(window_, 1)->articleTree();
    zelmara::ArticleNode* node = tree()->selectedNode(); // the article in the editor
    if (!node || !editor_->isArticleModified())
        return QByteArray::fromStdString(zelmara::bookBytes(first, second));
    std::string kept =
        std::exchange(node->info()->html, zelmara::trim(toCp1251WithCharRefs(editor_->articleText())));
    QByteArray bytes = QByteArray::fromStdString(zelmara::bookBytes(first, second));
    node->info()->html = std::move(kept);
    return bytes;
}
