#include "TreeEditor.h"

#include "ShownArticle.h"
#include "article/ArticlePanel.h"
#include "common/Cp1251Codec.h"
#include "common/FirstPaint.h"
#include "common/UserPrompts.h"
#include "editing/EditedBook.h"
#include "editing/LinkIndexReading.h"
#include "editing/LinkedArticles.h"
#include "editing/LinkedArticlesDialog.h"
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

TreeEditor::TreeEditor(QWidget& window, EditedBook& book, std::array<ArticleTreeView*, 2> views,
                       QTabWidget& tabs, ShownArticle& shown, ArticlePanel& panel, UserPrompts& prompts)
    : QObject(&window), window_(window), book_(book), views_(views), tabs_(tabs), shown_(shown),
      panel_(panel), prompts_(prompts) {
    buildMenus();
    buildUndoActions();
    for (ArticleTreeView* tree : views_) {
        // The context menu offers editing in edit mode and the list of links in both.
        tree->setContextMenuEnabled(true);
        connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](QPoint point) {
            (editing_ ? treeMenu_ : viewTreeMenu_)->exec(tree->viewport()->mapToGlobal(point));
        });
        connect(tree, &ArticleTreeView::captionEditing, this, &TreeEditor::startRename);
        connect(tree, &ArticleTreeView::captionEdited, this, &TreeEditor::finishRename);
        connect(tree, &ArticleTreeView::nodeDropped, this, &TreeEditor::dropNode);
    }
    connect(&book_, &EditedBook::aboutToStep, this, [this] {
        // Nothing is pending (the editor was stored first), and the node may go.
        shown_.forget();
    });
    connect(&book_, &EditedBook::stepped, this, &TreeEditor::showStep);
    // The links are read once the window shows its first article, so the start is no slower, and
    // before the first change of a tree, so that is no slower either.
    auto* linkReading = new LinkIndexReading(book_, this);
    afterFirstPaint(window_, *linkReading, [linkReading] { linkReading->start(); });
}

void TreeEditor::buildMenus() {
    // The trees' context menu in edit mode.
    treeMenu_ = new QMenu(&window_);
    treeMenu_->setObjectName(QStringLiteral("treeMenu"));
    addBranchAction_ = treeMenu_->addAction(QStringLiteral("Добавить ветвь"));
    addBranchAction_->setObjectName(QStringLiteral("addBranchAction"));
    addSubBranchAction_ = treeMenu_->addAction(QStringLiteral("Добавить подчиненную ветвь"));
    addSubBranchAction_->setObjectName(QStringLiteral("addSubBranchAction"));
    treeMenu_->addSeparator();
    deleteBranchAction_ = treeMenu_->addAction(QStringLiteral("Удалить"));
    deleteBranchAction_->setObjectName(QStringLiteral("deleteBranchAction"));

    // In both modes, in the trees' menus and the page's.
    linkedArticlesAction_ = new QAction(QStringLiteral("Ссылки на эту статью…"), &window_);
    linkedArticlesAction_->setObjectName(QStringLiteral("linkedArticlesAction"));
    treeMenu_->addSeparator();
    treeMenu_->addAction(linkedArticlesAction_);
    viewTreeMenu_ = new QMenu(&window_);
    viewTreeMenu_->setObjectName(QStringLiteral("viewTreeMenu"));
    viewTreeMenu_->addAction(linkedArticlesAction_);
    auto* pageLinkedArticles = new QAction(linkedArticlesAction_->text(), &window_);
    pageLinkedArticles->setObjectName(QStringLiteral("pageLinkedArticlesAction"));
    panel_.addPageAction(pageLinkedArticles);

    connect(treeMenu_, &QMenu::aboutToShow, this, &TreeEditor::updateMenu);
    connect(viewTreeMenu_, &QMenu::aboutToShow, this, &TreeEditor::updateMenu);
    connect(addBranchAction_, &QAction::triggered, this, [this] { addBranch(false); });
    connect(addSubBranchAction_, &QAction::triggered, this, [this] { addBranch(true); });
    connect(deleteBranchAction_, &QAction::triggered, this, &TreeEditor::deleteBranch);
    connect(linkedArticlesAction_, &QAction::triggered, this,
            [this] { showLinkedArticles(activeSubject(), view(activeSubject())->selectedNode()); });
    connect(pageLinkedArticles, &QAction::triggered, this, [this] {
        if (ArticleNode* node = shown_.node())
            showLinkedArticles(book_.subjectOf(*node), node);
    });
}

// Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y, while the focus is in a tree; the editor and a caption being
// renamed keep their own undo. Enabled in edit mode only.
void TreeEditor::buildUndoActions() {
    undoAction_ = new QAction(QStringLiteral("Отменить"), &window_);
    undoAction_->setObjectName(QStringLiteral("undoAction"));
    undoAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    redoAction_ = new QAction(QStringLiteral("Повторить"), &window_);
    redoAction_->setObjectName(QStringLiteral("redoAction"));
    redoAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {undoAction_, redoAction_}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setEnabled(false);
        for (ArticleTreeView* tree : views_)
            tree->addAction(action);
    }
    connect(undoAction_, &QAction::triggered, this, &TreeEditor::undo);
    connect(redoAction_, &QAction::triggered, this, &TreeEditor::redo);
}

void TreeEditor::setEditMode(bool editing) {
    editing_ = editing;
    for (ArticleTreeView* tree : views_)
        tree->setNodeDragging(editing);
    undoAction_->setEnabled(editing);
    redoAction_->setEnabled(editing);
}

// Each setting goes to the first tree, then the second, one setting after the other.
void TreeEditor::setTreesReadOnly(bool readOnly) {
    for (ArticleTreeView* tree : views_)
        tree->setReadOnly(readOnly);
    for (ArticleTreeView* tree : views_)
        tree->setRowSelect(readOnly);
}

void TreeEditor::confirmOpenRename() {
    for (ArticleTreeView* tree : views_)
        tree->confirmOpenRename();
}

Subject TreeEditor::activeSubject() const {
    return tabs_.currentIndex() == subjectNumber(Subject::Second) ? Subject::Second : Subject::First;
}

void TreeEditor::updateMenu() {
    ArticleTreeView* tree = view(activeSubject());
    ArticleNode* selected = tree->selectedNode();
    // A right click has made the node under the mouse the selected one already, and shown it.
    if (selected)
        tree->selectNode(*selected);
    deleteBranchAction_->setEnabled(selected != nullptr);
    addSubBranchAction_->setEnabled(selected != nullptr);
    addBranchAction_->setEnabled(true);
    linkedArticlesAction_->setEnabled(selected != nullptr);
}

// A new node right after the selected one, or as its last child; the first root of an empty tree.
void TreeEditor::addBranch(bool asChild) {
    const Subject subject = activeSubject();
    ArticleNode* selected = view(subject)->selectedNode();
    if (asChild && !selected)
        return;
    shown_.commitEdit();
    view(subject)->selectNode(book_.addBranch(subject, selected, asChild, toCp1251(kNewBranch).value()));
}

void TreeEditor::deleteBranch() {
    const Subject subject = activeSubject();
    ArticleNode* selected = view(subject)->selectedNode();
    if (!selected)
        return;
    // An edit open on an article outside the branch is stored first: its links count in the question
    // and are rewritten with the others.
    const bool shownGoes = shown_.node() && shown_.node()->isInSubtreeOf(*selected);
    if (!shownGoes)
        shown_.commitEdit();
    QString question = QStringLiteral("Удалить \"") + fromCp1251(selected->caption()) + QLatin1Char('"');
    if (selected->hasChildren())
        question += QStringLiteral(" и все вложенные ветви");
    question += QLatin1Char('?');
    if (const QString links = linksIntoBranchLine(book_.links(subject), *selected); !links.isEmpty())
        question += QLatin1Char('\n') + links;
    if (!prompts_.ask(question))
        return;

    // An edit still open on an article that goes now goes with it: the commit that starts the next
    // change notice must not write into a released payload.
    if (shownGoes)
        shown_.forget(true);
    // The payloads go with the branch; the tree picks the next selected node itself and its change
    // notice shows it.
    book_.removeBranch(subject, *selected);
}

void TreeEditor::startRename(ArticleTreeView*, ArticleNode* node) {
    captionBeforeRename_ = node->caption();
}

void TreeEditor::finishRename(ArticleTreeView* tree, ArticleNode* node, const QString& caption) {
    CaptionCheck checked = checkCaption(caption);
    if (!checked.accepted()) {
        prompts_.notify(checked.refusal);
        return;
    }
    if (checked.bytes == captionBeforeRename_)
        return;
    // The page on display keeps the old caption in its heading until it is next composed.
    book_.rename(tree == view(Subject::First) ? Subject::First : Subject::Second, *node,
                 std::move(checked.bytes));
}

void TreeEditor::dropNode(ArticleTreeView* dropTarget, QPoint point) {
    const Subject subject = activeSubject();
    ArticleTreeView* tree = view(subject);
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
    shown_.commitEdit();
    book_.moveBranch(subject, *dragged, target, treePlace(outcome));
    if (const ArticleNode* parent = dragged->parent())
        tree->setNodeExpanded(*parent, true);
    if (target)
        tree->setNodeExpanded(*target, targetExpanded);
    // Selected where it is: bringing it into view would open the collapsed target again.
    tree->selectNodeInPlace(*dragged);
    shown_.show(subject, dragged);
}

// What the editor holds is stored first, as a step of its own.
void TreeEditor::undo() {
    if (!editing_)
        return;
    shown_.commitEdit();
    book_.undo();
}

void TreeEditor::redo() {
    if (!editing_)
        return;
    shown_.commitEdit();
    book_.redo();
}

void TreeEditor::showStep(Subject subject, ArticleNode* node) {
    const int tab = subjectNumber(subject);
    if (tabs_.currentIndex() != tab)
        tabs_.setCurrentIndex(tab);
    ArticleTreeView* tree = view(subject);
    if (node)
        tree->selectNode(*node);
    shown_.show(subject, tree->selectedNode());
}

void TreeEditor::showLinkedArticles(Subject subject, const ArticleNode* node) {
    if (!node)
        return;
    // What the editor holds counts as well.
    shown_.commitEdit();
    auto* dialog = new LinkedArticlesDialog(fromCp1251(node->caption()),
                                            linkedArticleRows(book_.links(subject), *node), &window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    ArticleTreeView* tree = view(subject);
    connect(dialog, &LinkedArticlesDialog::articleChosen, this,
            [tree](const ArticleNode* article) { tree->selectNode(*article); });
    dialog->open();
}
