#pragma once

// The recovery journal's edits made again through the window's edit history, just as the window made
// them: the article links are kept right the same way, and the edits can be undone as they could before
// the crash.

#include "zelmara/data/JournalRecovery.h"

class ArticleTreeView;
class EditHistory;

class JournalReplay : public zelmara::JournalTarget {
public:
    JournalReplay(EditHistory& history, ArticleTreeView& first, ArticleTreeView& second)
        : history_(history), first_(first), second_(second) {}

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
    ArticleTreeView& view(const zelmara::ArticleTree& tree) const;

    EditHistory& history_;
    ArticleTreeView& first_;
    ArticleTreeView& second_;
};
