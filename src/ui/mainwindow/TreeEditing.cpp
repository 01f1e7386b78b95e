// Reshaping the trees in edit mode: the tree menu's commands, renaming in place and moving by dragging.
// Every change goes through the edit history, which keeps it for undo and rewrites the links it moves;
// what the editor holds is stored first, so that its links are rewritten with the others.
#include "MainWindow.h"

#include "BookRecovery.h"
#include "article/ArticlePanel.h"
#include "common/Cp1251Codec.h"
#include "common/UserPrompts.h"
#include "editing/LinkedArticles.h"
#include "tree/ArticleTreeView.h"
#include "tree/CaptionCheck.h"
#include "tree/DropPlacement.h"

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
    (isEditMode() ? treeMenu_ : viewTreeMenu_)->exec(tree->viewport()->mapToGlobal(point));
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
    linkedArticlesAction_->setEnabled(selected != nullptr);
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
    ArticleNode* selected = tree->selectedNode();
    if (asChild && !selected)
        return;
    commitEditedArticle();
    std::string caption = toCp1251(kNewBranch).value();
    recovery_->recordAddBranch(tree->articleTree(), selected, asChild, caption);
    tree->selectNode(history_->addBranch(*tree, selected, asChild, std::move(caption)));
    book_.unsavedChanges = true;
}

void MainWindow::deleteBranch() {
    ArticleTreeView* tree = activeTree();
    ArticleNode* selected = tree->selectedNode();
    if (!selected)
        return;
    // An edit open on an article outside the branch is stored first: its links count in the question
    // and are rewritten with the others.
    const bool currentGoes = currentNode_ && currentNode_->isInSubtreeOf(*selected);
    if (!currentGoes)
        commitEditedArticle();
    QString question = QStringLiteral("Удалить \"") + fromCp1251(selected->caption()) + QLatin1Char('"');
    if (selected->hasChildren())
        question += QStringLiteral(" и все вложенные ветви");
    question += QLatin1Char('?');
    if (const QString links = linksIntoBranchLine(history_->links(*tree), *selected); !links.isEmpty())
        question += QLatin1Char('\n') + links;
    if (!prompts_.ask(question))
        return;

    // An edit still open on an article that goes now goes with it: the commit that starts the next
    // change notice must not write into a released payload.
    if (currentGoes) {
        currentNode_ = nullptr;
        articlePanel_->clearArticleModified();
    }
    // The payloads go with the branch; the tree picks the next selected node itself and its change
    // notice shows it.
    recovery_->recordRemoveBranch(*selected);
    history_->removeBranch(*tree, *selected);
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
    if (checked.bytes == captionBeforeRename_)
        return;
    // The page on display keeps the old caption in its heading until it is next composed.
    recovery_->recordRename(*node, checked.bytes);
    history_->rename(*tree, *node, std::move(checked.bytes));
    book_.unsavedChanges = true;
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
    commitEditedArticle();
    // Refused, and so changing nothing, when the target lies in the dragged node's own subtree or the
    // node is there already.
    recovery_->recordMoveBranch(*dragged, target, treePlace(outcome));
    history_->moveBranch(*tree, *dragged, target, treePlace(outcome));
    if (const ArticleNode* parent = dragged->parent())
        tree->setNodeExpanded(*parent, true);
    if (target)
        tree->setNodeExpanded(*target, targetExpanded);
    // Selected where it is: bringing it into view would open the collapsed target again.
    tree->selectNodeInPlace(*dragged);
    showArticle(tree, dragged);
    book_.unsavedChanges = true;
}
