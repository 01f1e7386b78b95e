// Reshaping the trees in edit mode: the tree menu's commands, renaming in place and moving by dragging.
#include "MainWindow.h"

#include "ArticlePanel.h"
#include "ArticleTreeView.h"
#include "CaptionCheck.h"
#include "Cp1251Codec.h"
#include "DropPlacement.h"
#include "UserPrompts.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

using zelmara::ArticleNode;

namespace {

const QString kNewBranch = QStringLiteral("Новая ветвь");

} // namespace

ArticleTreeView* MainWindow::activeTree() const {
    return tabs_->currentIndex() == FirstSubjectTab ? firstTree_ : secondTree_;
}

void MainWindow::showTreeMenu(ArticleTreeView* tree, QPoint point) {
    treeMenu_->exec(tree->viewport()->mapToGlobal(point));
}

void MainWindow::updateTreeMenu() {
    ArticleTreeView* tree = activeTree();
    ArticleNode* selected = tree->selectedNode();
    // A right click has made the node under the mouse the selected one already, and shown it.
    if (selected)
        tree->selectNode(*selected);
    deleteBranchAction_->setEnabled(selected != nullptr);
    addSubBranchAction_->setEnabled(selected != nullptr);
    addBranchAction_->setEnabled(true);
}

void MainWindow::addBranch() {
    insertBranch(false);
}

void MainWindow::addSubBranch() {
    insertBranch(true);
}

// A new node right after the selected one, or as its last child; the first root of an empty tree.
void MainWindow::insertBranch(bool asChild) {
    ArticleTreeView* tree = activeTree();
    zelmara::ArticleTree& nodes = tree->articleTree();
    ArticleNode* selected = tree->selectedNode();
    if (asChild && !selected)
        return;
    auto info = std::make_unique<zelmara::TInfo>();
    std::string caption = toCp1251(kNewBranch).value();
    ArticleNode* added = nullptr;
    if (asChild)
        added = &nodes.addChild(*selected, std::move(caption), std::move(info));
    else if (!selected)
        added = &nodes.addRoot(std::move(caption), std::move(info));
    else if (ArticleNode* next = selected->nextSibling())
        added = &nodes.insertBefore(*next, std::move(caption), std::move(info));
    else
        added = &nodes.addSibling(*selected, std::move(caption), std::move(info));
    tree->selectNode(*added);
    book_.unsavedChanges = true;
}

void MainWindow::deleteBranch() {
    ArticleTreeView* tree = activeTree();
    ArticleNode* selected = tree->selectedNode();
    if (!selected)
        return;
    QString question = QStringLiteral("Удалить \"") + fromCp1251(selected->caption()) + QLatin1Char('"');
    if (selected->hasChildren())
        question += QStringLiteral(" и все вложенные ветви");
    question += QLatin1Char('?');
    if (!prompts_.ask(question))
        return;

    // An edit still open on an article that goes now goes with it: the commit that starts the next
    // change notice must not write into a released payload.
    if (currentNode_ && currentNode_->isInSubtreeOf(*selected)) {
        currentNode_ = nullptr;
        articlePanel_->clearArticleModified();
    }
    // The payloads of its descendants, then its own, go before the tree lets go of the nodes.
    zelmara::disposeNode(*selected);
    zelmara::releasePayload(*selected);
    // The tree picks the next selected node itself and its change notice shows it.
    tree->articleTree().remove(*selected);
    book_.unsavedChanges = true;
}

void MainWindow::onRenameStarted(ArticleTreeView*, ArticleNode* node) {
    captionBeforeRename_ = node->caption();
}

void MainWindow::onRenamed(ArticleTreeView* tree, ArticleNode* node, const QString& caption) {
    CaptionCheck checked = checkCaption(caption);
    if (!checked.accepted()) {
        prompts_.notify(checked.refusal);
        return;
    }
    if (checked.bytes != captionBeforeRename_)
        book_.unsavedChanges = true;
    // The page on display keeps the old caption in its heading until it is next composed.
    tree->articleTree().setCaption(*node, std::move(checked.bytes));
}

void MainWindow::onNodeDropped(ArticleTreeView* dropTarget, QPoint point) {
    ArticleTreeView* tree = activeTree();
    ArticleNode* dragged = tree->selectedNode(); // a drag starts on a node and selects it
    if (dropTarget != tree || !dragged)
        return;
    ArticleNode* target = tree->nodeAtRow(point);
    if (target == dragged)
        return;
    const DropOutcome outcome = classifyDrop(point, tree->viewport()->rect(), rowGeometryAt(*tree, point));
    if (outcome == DropOutcome::None)
        return;

    const bool targetExpanded = target && tree->isNodeExpanded(*target);
    // Refused, and so changing nothing, when the target lies in the dragged node's own subtree or the
    // node is there already.
    tree->articleTree().move(*dragged, target, treePlace(outcome));
    if (const ArticleNode* parent = dragged->parent())
        tree->setNodeExpanded(*parent, true);
    if (target)
        tree->setNodeExpanded(*target, targetExpanded);
    // Selected where it is: bringing it into view would open the collapsed target again.
    tree->selectNodeInPlace(*dragged);
    showArticle(tree, dragged);
    book_.unsavedChanges = true;
}
