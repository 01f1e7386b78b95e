// Reshaping the trees in edit mode: the context menu's commands, renaming in place and moving by dragging.
#include "TForm1.h"

#include "ArticleEditor.h"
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

zelmara::ArticleTree::Place placeFor(DropOutcome outcome) {
    switch (outcome) {
    case DropOutcome::OntoRow:
        return zelmara::ArticleTree::Place::LastChildOf;
    case DropOutcome::BeforeRow:
        return zelmara::ArticleTree::Place::Before;
    case DropOutcome::ToEnd:
    case DropOutcome::None:
        break;
    }
    return zelmara::ArticleTree::Place::LastRoot;
}

} // namespace

ArticleTreeView* TForm1::activeTree() const {
    return PageControl1->currentIndex() == 0 ? TreeView1 : TreeView2;
}

void TForm1::showPopupMenu2(ArticleTreeView* tree, QPoint point) {
    PopupMenu2->exec(tree->viewport()->mapToGlobal(point));
}

void TForm1::PopupMenu2Popup() {
    ArticleTreeView* tree = activeTree();
    ArticleNode* selected = tree->selectedNode();
    // A right click has made the node under the mouse the selected one already, and shown it.
    if (selected)
        tree->selectNode(*selected);
    mDel->setEnabled(selected != nullptr);
    mAddSub->setEnabled(selected != nullptr);
    mAdd->setEnabled(true);
}

void TForm1::mAddClick() {
    addBranch(false);
}

void TForm1::mAddSubClick() {
    addBranch(true);
}

// A new node right after the selected one, or as its last child; the first root of an empty tree.
void TForm1::addBranch(bool asChild) {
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
    book_.DataChanged = true;
}

void TForm1::mDelClick() {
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
    if (CurrentNode && CurrentNode->isInSubtreeOf(*selected)) {
        CurrentNode = nullptr;
        Memo1->clearArticleModified();
    }
    DisposeNode(*selected);
    zelmara::releasePayload(*selected);
    // The tree picks the next selected node itself and its change notice shows it.
    tree->articleTree().remove(*selected);
    book_.DataChanged = true;
}

void TForm1::DisposeNode(ArticleNode& node) {
    zelmara::disposeNode(node);
}

void TForm1::TreeView1Editing(ArticleTreeView*, ArticleNode* node) {
    OldCaption = node->caption();
}

void TForm1::TreeView1Edited(ArticleTreeView* tree, ArticleNode* node, const QString& caption) {
    CaptionCheck checked = checkCaption(caption);
    if (!checked.accepted()) {
        prompts_.notify(checked.refusal);
        return;
    }
    if (checked.bytes != OldCaption)
        book_.DataChanged = true;
    // The page on display keeps the old caption in its heading until it is next composed.
    tree->articleTree().setCaption(*node, std::move(checked.bytes));
}

void TForm1::TreeView1EndDrag(ArticleTreeView* dropTarget, QPoint point) {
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
    tree->articleTree().move(*dragged, target, placeFor(outcome));
    if (const ArticleNode* parent = dragged->parent())
        tree->setNodeExpanded(*parent, true);
    if (target)
        tree->setNodeExpanded(*target, targetExpanded);
    // Selected where it is: bringing it into view would open the collapsed target again.
    tree->selectNodeInPlace(*dragged);
    TreeView1Change(tree, dragged);
    book_.DataChanged = true;
}
