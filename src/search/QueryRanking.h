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

} // namespace zelmara
