/*
 * Keeps the book's edits on one undo stack. Each edit is applied when it is made, wrapped in a
 * Command only if it changed something, and then reverted or applied again by the stack. A Command
 * announces each step with aboutToStep before it touches the trees and with stepped afterwards,
 * and reports a replaced article text through textChanged. The trees and link indices are shared
 * with every edit, so the stack is cleared before they go.
 */
#include "EditHistory.h"

#include <QUndoCommand>

using zelmara::ArticleNode;
using zelmara::ArticleTree;

// One step of the history. It is pushed once made, so its first redo has nothing to do.
class EditHistory::Command : public QUndoCommand {
public:
    Command(EditHistory& history, Subject subject, std::unique_ptr<zelmara::TreeEdit> edit,
            const QString& what, std::optional<int> textAt)
        : QUndoCommand(what), history_(history), subject_(subject), edit_(std::move(edit)), textAt_(textAt) {}

    void redo() override {
        // QUndoStack::push calls redo at once; the edit was already applied in make, so that first
        // call only clears made_.
        if (made_) {
            made_ = false;
            return;
        }
        // Told before the edit runs, while the node on display still exists.
        emit history_.aboutToStep();
        edit_->apply();
        tellText();
        show(edit_->shownAfterApply());
    }

    void undo() override {
        emit history_.aboutToStep();
        edit_->revert();
        tellText();
        show(edit_->shownAfterRevert());
    }

    void tellText() {
        if (textAt_)
            emit history_.textChanged(history_.tree(subject_).nodeAt(*textAt_));
    }

private:
    void show(std::optional<int> index) {
        ArticleTree& nodes = history_.tree(subject_);
        // An index that is no longer inside the tree shows nothing.
        emit history_.stepped(subject_, index && *index < nodes.count() ? &nodes.nodeAt(*index) : nullptr);
    }

    EditHistory& history_;
    Subject subject_;
    std::unique_ptr<zelmara::TreeEdit> edit_;
    std::optional<int> textAt_; // the article whose text the edit replaces
    bool made_ = true;
};

EditHistory::EditHistory(ArticleTree& first, ArticleTree& second, QObject* parent)
    : QObject(parent), first_(first), second_(second), firstLinks_(first), secondLinks_(second) {}

// The steps refer to the trees and the indices: they go first.
EditHistory::~EditHistory() {
    stack_.clear();
}

void EditHistory::clear() {
    stack_.clear();
    // With the old nodes gone, their link entries are dropped along with the steps that used them.
    firstLinks_.reset();
    secondLinks_.reset();
}

zelmara::LinkIndex& EditHistory::links(Subject subject) {
    return subject == Subject::First ? firstLinks_ : secondLinks_;
}

bool EditHistory::make(Subject subject, std::unique_ptr<zelmara::TreeEdit> edit, const QString& what,
                       std::optional<int> textAt) {
    edit->apply();
    // An edit that changed nothing has already had its apply run; it is dropped here and the
    // caller gets false.
    if (!edit->changed())
        return false;
    auto* command = new Command(*this, subject, std::move(edit), what, textAt);
    // The first text change is reported here, because the stack's first redo returns early.
    command->tellText();
    stack_.push(command);
    return true;
}

ArticleNode& EditHistory::addBranch(Subject subject, const ArticleNode* beside, bool asChild,
                                    std::string caption) {
    ArticleTree& nodes = tree(subject);
    auto edit = std::make_unique<zelmara::AddBranch>(
        nodes, links(subject), beside ? std::optional(nodes.absoluteIndex(*beside)) : std::nullopt, asChild,
        std::move(caption));
    // The reference is taken before the edit moves into the step, which keeps it alive.
    const zelmara::AddBranch& add = *edit;
    make(subject, std::move(edit), QStringLiteral("добавление ветви"));
    return nodes.nodeAt(add.addedIndex()); // the step, which holds the edit, is on the stack
}

void EditHistory::removeBranch(Subject subject, const ArticleNode& node) {
    ArticleTree& nodes = tree(subject);
    make(subject, std::make_unique<zelmara::RemoveBranch>(nodes, links(subject), nodes.absoluteIndex(node)),
         QStringLiteral("удаление ветви"));
}

bool EditHistory::moveBranch(Subject subject, const ArticleNode& node, const ArticleNode* target,
                             ArticleTree::Place place) {
    ArticleTree& nodes = tree(subject);
    auto edit = std::make_unique<zelmara::MoveBranch>(
        nodes, links(subject), nodes.absoluteIndex(node),
        target ? std::optional(nodes.absoluteIndex(*target)) : std::nullopt, place);
    return make(subject, std::move(edit), QStringLiteral("перенос ветви"));
}

void EditHistory::rename(Subject subject, const ArticleNode& node, std::string caption) {
    ArticleTree& nodes = tree(subject);
    make(subject,
         std::make_unique<zelmara::RenameBranch>(nodes, links(subject), nodes.absoluteIndex(node),
                                                 std::move(caption)),
         QStringLiteral("переименование"));
}

void EditHistory::commitText(Subject subject, const ArticleNode& node, std::string text) {
    // Committing the same text leaves no step.
    if (node.info()->html == text)
        return;
    ArticleTree& nodes = tree(subject);
    // Stored as an index, not a node, so undo and redo can find the article again after the tree
    // around it changes.
    const int index = nodes.absoluteIndex(node);
    make(subject, std::make_unique<zelmara::CommitText>(nodes, links(subject), index, std::move(text)),
         QStringLiteral("правка статьи"), index);
}

bool EditHistory::undo() {
    if (!stack_.canUndo())
        return false;
    stack_.undo();
    return true;
}

bool EditHistory::redo() {
    if (!stack_.canRedo())
        return false;
    stack_.redo();
    return true;
}
