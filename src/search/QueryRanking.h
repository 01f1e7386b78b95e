#pragma once

// Finds and scores the articles of a query in an index, unsorted.

#include "zelmara/search/SearchRun.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace zelmara {

// The order hits are handed out in: articles whose caption holds every part, then by score, then in
// tree order.
inline bool rankedBefore(const SearchRun::Ranked& a, const SearchRun::Ranked& b) {
    if (a.hit.inCaption != b.hit.inCaption)
        return a.hit.inCaption;
    return a.score != b.score ? a.score > b.score : a.order < b.order;
}

struct RankedMatches {
    std::vector<SearchRun::Ranked> ranked; // unsorted
    bool all = true;                       // else only the best, as many as were wanted
};

// Every article the query finds, or at least the `best` first of them: a query of several parts,
// which weighs how near they stand, then measures that only where it may still count. Empty when
// `cancel` was set meanwhile.
std::optional<RankedMatches> rankQuery(const SearchIndex& index, const SearchQuery& query,
                                       const std::atomic<bool>* cancel, std::size_t best = SIZE_MAX);

// Takes the calling thread's working memory for ranking over `articles` articles.
void prepareRanking(std::size_t articles);

} // namespace zelmara
