#pragma once

// Where a query's words stand in a folded text, for marks and snippets.

#include "zelmara/search/SearchQuery.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace zelmara {

struct TextMatch {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Every word of the text that a word of the query finds, in whatever form, and every phrase whole;
// in order, none overlapping. Words left out by the query are not marked.
std::vector<TextMatch> findQueryMatches(const SearchQuery& query, std::string_view folded,
                                        WordStemmer& stemmer);

// The same for a key as searchKey() makes it.
std::vector<TextMatch> findKeyMatches(std::string_view key, std::string_view folded);

} // namespace zelmara
