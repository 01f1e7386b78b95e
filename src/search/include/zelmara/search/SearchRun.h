#pragma once

// One query over a SearchIndex, run a part at a time: the first hits come after a short scan, the
// rest (and so the total) as the caller asks for them, and a cancel flag set from another thread
// stops the run within a fraction of a millisecond. Articles whose caption matches come first, in
// tree order (the first tree, then the second), then those whose visible text matches, in the same
// order; each article is listed once.

#include "zelmara/search/SearchIndex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmara {

struct SearchHit {
    std::uint32_t article = 0; // index into the SearchIndex
    bool inCaption = false;
    bool operator==(const SearchHit&) const = default;
};

class SearchRun {
public:
    // `key` as searchKey() makes it; an empty key finds nothing.
    SearchRun(std::shared_ptr<const SearchIndex> index, std::string key);

    // Searches on until `wanted` more hits are known, the index is done, or `cancel` is set.
    // Returns true once the whole index has been searched.
    bool findMore(std::size_t wanted, const std::atomic<bool>* cancel = nullptr);

    bool finished() const { return phase_ == Phase::Done; }
    const std::vector<SearchHit>& hits() const { return hits_; }
    const std::string& key() const { return key_; }
    const std::shared_ptr<const SearchIndex>& index() const { return index_; }

private:
    enum class Phase { Captions, Texts, Done };

    // Takes hits from the current phase's buffer between pos_ and `limit` until there are `wanted`;
    // true once the buffer's end is reached.
    bool scan(std::size_t limit, std::size_t wanted);

    std::shared_ptr<const SearchIndex> index_;
    std::string key_;
    Phase phase_ = Phase::Captions;
    std::size_t pos_ = 0;     // next byte of the current buffer to search from
    std::size_t article_ = 0; // the article that pos_ lies in
    std::vector<bool> captionHit_;
    std::vector<SearchHit> hits_;
};

} // namespace zelmara
