#pragma once

// The two roads by which a recovery journal found at start-up is made again on the book being edited.

#include "EditHistory.h"

#include "zelmara/data/JournalRecovery.h"

class EditedBook;

// Through the edit history alone, just as the crashed run made the edits: the article links are kept
// right the same way, and the edits can be undone as they could before the crash. Nothing is recorded:
// the edits are in the journal already, which goes on after them.
class ReplayThroughHistory : public zelmara::JournalTarget {
public:
    ReplayThroughHistory(EditHistory& history, zelmara::ArticleTree& first, zelmara::ArticleTree& second)
        : history_(history), first_(first), second_(second) {}

    zelmara::ArticleTree& tree(int index) override { return index == 0 ? first_ : second_; }
    void addBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode* beside, bool asChild,
                   const std::string& caption) override;
    void removeBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode& node) override;
    void moveBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode& node, zelmara::ArticleNode* target,
                    zelmara::ArticleTree::Place place) override;
    void rename(zelmara::ArticleTree& tree, zelmara::ArticleNode& node, const std::string& caption) override;
    void commitText(zelmara::ArticleTree& tree, zelmara::ArticleNode& node, std::string text) override;
    bool undo() override { return history_.undo(); }
    bool redo() override { return history_.redo(); }

private:
    Subject subjectOf(const zelmara::ArticleTree& tree) const {
        return &tree == &first_ ? Subject::First : Subject::Second;
    }

    EditHistory& history_;
    zelmara::ArticleTree& first_;
    zelmara::ArticleTree& second_;
};

// Through the book's own changes, as if the user made them now: each is recorded anew in this run's
// journal and kept for undo. For a journal written for another version of the data file, which cannot
// be gone on with in place.
class ReplayThroughBook : public zelmara::JournalTarget {
public:
    explicit ReplayThroughBook(EditedBook& book) : book_(book) {}

    zelmara::ArticleTree& tree(int index) override;
    void addBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode* beside, bool asChild,
                   const std::string& caption) override;
    void removeBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode& node) override;
    void moveBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode& node, zelmara::ArticleNode* target,
                    zelmara::ArticleTree::Place place) override;
    void rename(zelmara::ArticleTree& tree, zelmara::ArticleNode& node, const std::string& caption) override;
    void commitText(zelmara::ArticleTree& tree, zelmara::ArticleNode& node, std::string text) override;
    bool undo() override;
    bool redo() override;

private:
    Subject subjectOf(const zelmara::ArticleTree& tree);

    EditedBook& book_;
};
