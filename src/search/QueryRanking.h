#pragma once

// Finds and scores the articles of a query in an index, unsorted.

#include "zelmara/search/SearchRun.h"

#include <atomic>
#include <optional>
#include <vector>

namespace zelmara {

// Empty when `cancel` was set meanwhile.
std::optional<std::vector<SearchRun::Ranked>> rankQuery(const SearchIndex& index, const SearchQuery& query,
                                                        const std::atomic<bool>* cancel);

// Takes the calling thread's working memory for ranking over `articles` articles.
void prepareRanking(std::size_t articles);

} // namespace zelmara
