#pragma once

// One query over a SearchIndex. The whole index is searched and ranked at once (tens of milliseconds
// on a large book); the ranked hits are then handed out a part at a time, the best first, so the first
// page is sorted before the rest. The first page of a query of several words is ranked on its own,
// measuring how near the words stand only where that may still put an article on it. A cancel flag set from
// another thread stops the search within a fraction of a millisecond; the next call starts it again.
//
// The ranking: articles whose caption holds every word come first; then by a score that grows with
// how often the words occur relative to the article's length and how rare they are in the book
// (BM25), and with how close together they stand; equal ones in tree order (the first tree, then the
// second). Each article is listed once.

#include "zelmara/search/SearchIndex.h"
#include "zelmara/search/SearchQuery.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmara {

struct SearchHit {
    std::uint32_t article = 0; // number in the SearchIndex
    bool inCaption = false;    // the caption holds every word
    bool operator==(const SearchHit&) const = default;
};

class SearchRun {
public:
    // `key` as searchKey() makes it; a key with nothing to look for finds nothing.
    SearchRun(std::shared_ptr<const SearchIndex> index, std::string key);

    // Takes the working memory of queries over `index` on the calling thread ahead of the first one,
    // which would otherwise wait for it (tens of milliseconds on a large book, on some machines); the
    // thread keeps it for the queries after.
    static void prepareThread(const SearchIndex& index);

    // Hands out `wanted` more hits, searching first if need be, unless `cancel` is set.
    // Returns true once every hit has been handed out.
    bool findMore(std::size_t wanted, const std::atomic<bool>* cancel = nullptr);

    bool finished() const { return searched_ && rankedAll_ && hits_.size() == ranked_.size(); }
    const std::vector<SearchHit>& hits() const { return hits_; }
    const std::string& key() const { return key_; }
    const SearchQuery& query() const { return query_; }
    const std::shared_ptr<const SearchIndex>& index() const { return index_; }

    struct Ranked {
        SearchHit hit;
        float score = 0;
        std::uint32_t order = 0; // the tree in the top bit, the absolute index below
    };

private:
    std::shared_ptr<const SearchIndex> index_;
    std::string key_;
    SearchQuery query_;
    bool searched_ = false;
    std::vector<Ranked> ranked_; // sorted up to hits_.size()
    bool rankedAll_ = true;      // else ranked_ holds only the best, as many as were wanted
    std::vector<SearchHit> hits_;
};

} // namespace zelmara
