#pragma once

// The recovery journal's changes made through the undoable tree edits, with an undo history of its
// own: what the window's edit history does, links kept right included, on trees that are not on
// screen. A journal written for another version of the book is tried this way on copies of the book
// (copyTree, checkJournalFits) before the window applies any of it.

#include "zelmara/data/JournalRecovery.h"
#include "zelmara/viewer/LinkIndex.h"
#include "zelmara/viewer/TreeEdits.h"

#include <memory>
#include <vector>

namespace zelmara {

class EditReplay : public JournalTarget {
public:
    EditReplay(ArticleTree& first, ArticleTree& second);
    EditReplay(const EditReplay&) = delete;
    EditReplay& operator=(const EditReplay&) = delete;

    ArticleTree& tree(int index) override { return index == 0 ? first_ : second_; }
    void addBranch(ArticleTree& tree, ArticleNode* beside, bool asChild, const std::string& caption) override;
    void removeBranch(ArticleTree& tree, ArticleNode& node) override;
    void moveBranch(ArticleTree& tree, ArticleNode& node, ArticleNode* target,
                    ArticleTree::Place place) override;
    void rename(ArticleTree& tree, ArticleNode& node, const std::string& caption) override;
    void commitText(ArticleTree& tree, ArticleNode& node, std::string text) override;
    bool undo() override;
    bool redo() override;

private:
    LinkIndex& links(const ArticleTree& tree);
    // Kept for undoing when it changed something, as the window's history keeps it.
    void make(std::unique_ptr<TreeEdit> edit);

    ArticleTree& first_;
    ArticleTree& second_;
    LinkIndex firstLinks_;
    LinkIndex secondLinks_;
    std::vector<std::unique_ptr<TreeEdit>> done_;
    std::vector<std::unique_ptr<TreeEdit>> undone_;
};

} // namespace zelmara
