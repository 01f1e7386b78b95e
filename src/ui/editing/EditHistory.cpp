#include "EditHistory.h"

#include "tree/ArticleTreeView.h"

#include <QUndoCommand>

using zelmara::ArticleNode;
using zelmara::ArticleTree;

// One step of the history. It is pushed once made, so its first redo has nothing to do.
class EditHistory::Command : public QUndoCommand {
public:
    Command(EditHistoryHost& host, ArticleTreeView& tree, std::unique_ptr<zelmara::TreeEdit> edit,
            const QString& what)
        : QUndoCommand(what), host_(host), tree_(tree), edit_(std::move(edit)) {}

    void redo() override {
        if (made_) {
            made_ = false;
            return;
        }
        host_.aboutToChangeTree();
        edit_->apply();
        show(edit_->shownAfterApply());
    }

    void undo() override {
        host_.aboutToChangeTree();
        edit_->revert();
        show(edit_->shownAfterRevert());
    }

private:
    void show(std::optional<int> index) {
        ArticleTree& nodes = tree_.articleTree();
        host_.treeChanged(tree_, index && *index < nodes.count() ? &nodes.nodeAt(*index) : nullptr);
    }

    EditHistoryHost& host_;
    ArticleTreeView& tree_;
    std::unique_ptr<zelmara::TreeEdit> edit_;
    bool made_ = true;
};

EditHistory::EditHistory(ArticleTreeView& first, ArticleTreeView& second, EditHistoryHost& host,
                         QObject* parent)
    : QObject(parent), first_(first), second_(second), host_(host), firstLinks_(first.articleTree()),
      secondLinks_(second.articleTree()) {}

// The steps refer to the trees and the indices: they go first.
EditHistory::~EditHistory() {
    stack_.clear();
}

zelmara::LinkIndex& EditHistory::links(const ArticleTreeView& tree) {
    return &tree == &first_ ? firstLinks_ : secondLinks_;
}

ArticleTreeView& EditHistory::viewOf(const ArticleNode& node) const {
    const ArticleNode* root = &node;
    while (root->parent())
        root = root->parent();
    const ArticleTree& first = first_.articleTree();
    return root->row() < first.rootCount() && first.root(root->row()) == root ? first_ : second_;
}

bool EditHistory::make(ArticleTreeView& tree, std::unique_ptr<zelmara::TreeEdit> edit, const QString& what) {
    edit->apply();
    if (!edit->changed())
        return false;
    stack_.push(new Command(host_, tree, std::move(edit), what));
    return true;
}

ArticleNode& EditHistory::addBranch(ArticleTreeView& tree, const ArticleNode* beside, bool asChild,
                                    std::string caption) {
    ArticleTree& nodes = tree.articleTree();
    auto edit = std::make_unique<zelmara::AddBranch>(
        nodes, links(tree), beside ? std::optional(nodes.absoluteIndex(*beside)) : std::nullopt, asChild,
        std::move(caption));
    const zelmara::AddBranch& add = *edit;
    make(tree, std::move(edit), QStringLiteral("добавление ветви"));
    return nodes.nodeAt(add.addedIndex()); // the step, which holds the edit, is on the stack
}

void EditHistory::removeBranch(ArticleTreeView& tree, const ArticleNode& node) {
    ArticleTree& nodes = tree.articleTree();
    make(tree, std::make_unique<zelmara::RemoveBranch>(nodes, links(tree), nodes.absoluteIndex(node)),
         QStringLiteral("удаление ветви"));
}

bool EditHistory::moveBranch(ArticleTreeView& tree, const ArticleNode& node, const ArticleNode* target,
                             ArticleTree::Place place) {
    ArticleTree& nodes = tree.articleTree();
    auto edit = std::make_unique<zelmara::MoveBranch>(
        nodes, links(tree), nodes.absoluteIndex(node),
        target ? std::optional(nodes.absoluteIndex(*target)) : std::nullopt, place);
    return make(tree, std::move(edit), QStringLiteral("перенос ветви"));
}

void EditHistory::rename(ArticleTreeView& tree, const ArticleNode& node, std::string caption) {
    ArticleTree& nodes = tree.articleTree();
    make(tree,
         std::make_unique<zelmara::RenameBranch>(nodes, links(tree), nodes.absoluteIndex(node),
                                                 std::move(caption)),
         QStringLiteral("переименование"));
}

void EditHistory::commitText(const ArticleNode& node, std::string text) {
    if (node.info()->html == text)
        return;
    ArticleTreeView& tree = viewOf(node);
    ArticleTree& nodes = tree.articleTree();
    make(
        tree,
        std::make_unique<zelmara::CommitText>(nodes, links(tree), nodes.absoluteIndex(node), std::move(text)),
        QStringLiteral("правка статьи"));
}

void EditHistory::undo() {
    host_.commitPendingEdit();
    stack_.undo();
}

void EditHistory::redo() {
    host_.commitPendingEdit();
    stack_.redo();
}
