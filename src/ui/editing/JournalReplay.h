#pragma once

// A recovery journal found at start-up made again on the book being edited, by one of two roads:
// - the edit history alone (EditHistory), just as the crashed run made the edits: nothing is recorded,
//   as the edits are in the journal already, which goes on after them;
// - the book's own changes (EditedBook), as if the user made them now: each is recorded anew in this
//   run's journal. For a journal written for another version of the data file, which cannot be gone on
//   with in place.
// Either way the article links are kept right as the window keeps them, and the edits can be undone.

#include "EditHistory.h"
#include "Subject.h"

#include "zelmara/data/JournalRecovery.h"

#include <string>
#include <type_traits>
#include <utility>

class EditedBook;

template <typename Edits> class JournalReplay : public zelmara::JournalTarget {
public:
    JournalReplay(Edits& edits, zelmara::ArticleTree& first, zelmara::ArticleTree& second)
        : edits_(edits), first_(first), second_(second) {}

    zelmara::ArticleTree& tree(int index) override { return index == 0 ? first_ : second_; }
    void addBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode* beside, bool asChild,
                   const std::string& caption) override {
        edits_.addBranch(subjectOf(tree), beside, asChild, caption);
    }
    void removeBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode& node) override {
        edits_.removeBranch(subjectOf(tree), node);
    }
    void moveBranch(zelmara::ArticleTree& tree, zelmara::ArticleNode& node, zelmara::ArticleNode* target,
                    zelmara::ArticleTree::Place place) override {
        edits_.moveBranch(subjectOf(tree), node, target, place);
    }
    void rename(zelmara::ArticleTree& tree, zelmara::ArticleNode& node, const std::string& caption) override {
        edits_.rename(subjectOf(tree), node, caption);
    }
    void commitText(zelmara::ArticleTree& tree, zelmara::ArticleNode& node, std::string text) override {
        if constexpr (std::is_same_v<Edits, EditHistory>)
            edits_.commitText(subjectOf(tree), node, std::move(text));
        else
            edits_.commitText(node, std::move(text)); // the book finds the subject itself
    }
    bool undo() override { return edits_.undo(); }
    bool redo() override { return edits_.redo(); }

private:
    Subject subjectOf(const zelmara::ArticleTree& tree) const {
        return &tree == &first_ ? Subject::First : Subject::Second;
    }

    Edits& edits_;
    zelmara::ArticleTree& first_;
    zelmara::ArticleTree& second_;
};
