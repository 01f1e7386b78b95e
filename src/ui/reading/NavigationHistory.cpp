#include "NavigationHistory.h"

namespace {

// More than anyone walks back through; the oldest entries go first.
constexpr std::size_t kMaxEntries = 1000;

} // namespace

void NavigationHistory::visit(HistoryEntry entry) {
    if (!entries_.empty() && entries_[current_] == entry)
        return;
    if (!entries_.empty())
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, entries_.end());
    entries_.push_back(entry);
    if (entries_.size() > kMaxEntries)
        entries_.erase(entries_.begin());
    current_ = entries_.size() - 1;
}

std::optional<HistoryEntry> NavigationHistory::back() {
    if (!canGoBack())
        return std::nullopt;
    return entries_[--current_];
}

std::optional<HistoryEntry> NavigationHistory::forward() {
    if (!canGoForward())
        return std::nullopt;
    return entries_[++current_];
}

void NavigationHistory::forgetBranch(int tree, const zelmara::ArticleNode& branch) {
    std::size_t kept = 0;
    std::size_t current = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const HistoryEntry entry = entries_[i];
        const bool gone = entry.tree == tree && entry.node->isInSubtreeOf(branch);
        // Two entries that the removal brings together may be the same article: one is enough.
        if (!gone && (kept == 0 || !(entries_[kept - 1] == entry)))
            entries_[kept++] = entry;
        // The current entry stays current, or else the nearest one kept before it.
        if (i == current_)
            current = kept == 0 ? 0 : kept - 1;
    }
    entries_.resize(kept);
    current_ = current;
}
