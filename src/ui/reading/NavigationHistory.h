#pragma once

// The articles seen, in order, across both trees, for going back and forward. Entries name nodes;
// the window forgets those of a branch before the branch is deleted, so no entry outlives its node.

#include "zelmara/data/ArticleTree.h"

#include <cstddef>
#include <optional>
#include <vector>

struct HistoryEntry {
    int tree = 0; // 0 for the first subject, 1 for the second
    const zelmara::ArticleNode* node = nullptr;
    bool operator==(const HistoryEntry&) const = default;
};

class NavigationHistory {
public:
    // An article shown: it becomes the newest entry and whatever lay ahead of the current one goes.
    // Showing the current article again adds nothing.
    void visit(HistoryEntry entry);
    std::optional<HistoryEntry> back();
    std::optional<HistoryEntry> forward();
    bool canGoBack() const { return current_ > 0; }
    bool canGoForward() const { return current_ + 1 < entries_.size(); }

    // Drops every entry of `branch` (the node and all below it) in `tree`, keeping the current
    // position on the nearest entry that stays.
    void forgetBranch(int tree, const zelmara::ArticleNode& branch);

    const std::vector<HistoryEntry>& entries() const { return entries_; }
    std::size_t currentIndex() const { return current_; }

private:
    std::vector<HistoryEntry> entries_;
    std::size_t current_ = 0; // meaningful while entries_ is not empty
};
