#pragma once

// One history of the book's edits for both trees, for undo and redo: added, removed and moved
// branches, renamings and article commits, each with the link rewrites it brought. It also holds each
// tree's link index, which every change here keeps current, and knows whether the trees are as they
// were when last saved (the history's clean state).

#include "Subject.h"

#include "zelmara/viewer/LinkIndex.h"
#include "zelmara/viewer/TreeEdits.h"

#include <QObject>
#include <QUndoStack>

#include <memory>
#include <optional>
#include <string>

class EditHistory : public QObject {
    Q_OBJECT
public:
    EditHistory(zelmara::ArticleTree& first, zelmara::ArticleTree& second, QObject* parent = nullptr);
    ~EditHistory() override;

    zelmara::LinkIndex& links(Subject subject);

    // The edits, made at once and kept for undo. Each rewrites the links that need it; one that changes
    // nothing is not kept.
    zelmara::ArticleNode& addBranch(Subject subject, const zelmara::ArticleNode* beside, bool asChild,
                                    std::string caption);
    void removeBranch(Subject subject, const zelmara::ArticleNode& node);
    // False when the tree refuses the move or the node is there already.
    bool moveBranch(Subject subject, const zelmara::ArticleNode& node, const zelmara::ArticleNode* target,
                    zelmara::ArticleTree::Place place);
    void rename(Subject subject, const zelmara::ArticleNode& node, std::string caption);
    void commitText(Subject subject, const zelmara::ArticleNode& node, std::string text);

    // False, with nothing changed, when there is nothing to undo or redo. Each step is announced by
    // aboutToStep and stepped.
    bool undo();
    bool redo();

    // The trees are as they were when setClean was last called (at first: as read).
    bool isClean() const { return stack_.isClean(); }
    void setClean() { stack_.setClean(); }
    // No state the history can reach counts as saved any more, until the next setClean.
    void forgetClean() { stack_.resetClean(); }
    // The trees were read anew: no step and no link of the old nodes is kept.
    void clear();

signals:
    // A step is about to be undone or redone: the node on display may go.
    void aboutToStep();
    // A step was undone or redone in the subject's tree; `shown` is the node it concerns, or null.
    void stepped(Subject subject, zelmara::ArticleNode* shown);
    // An article's text was replaced: committed, or its commit undone or redone. Every other change
    // of the trees is told by the trees themselves.
    void textChanged(const zelmara::ArticleNode& node);

private:
    class Command;
    bool make(Subject subject, std::unique_ptr<zelmara::TreeEdit> edit, const QString& what,
              std::optional<int> textAt = std::nullopt);
    zelmara::ArticleTree& tree(Subject subject) { return subject == Subject::First ? first_ : second_; }

    zelmara::ArticleTree& first_;
    zelmara::ArticleTree& second_;
    zelmara::LinkIndex firstLinks_;
    zelmara::LinkIndex secondLinks_;
    QUndoStack stack_;
};
