#include "zelmara/search/SearchRun.h"

#include "QueryRanking.h"

#include <algorithm>

namespace zelmara {

SearchRun::SearchRun(std::shared_ptr<const SearchIndex> index, std::string key)
    : index_(std::move(index)), key_(std::move(key)) {
    WordStemmer stemmer;
    query_ = parseQuery(key_, stemmer);
    if (query_.findsNothing())
        searched_ = true;
}

void SearchRun::prepareThread(const SearchIndex& index) {
    prepareRanking(index.articleCount());
}

bool SearchRun::findMore(std::size_t wanted, const std::atomic<bool>* cancel) {
    const std::size_t from = hits_.size();
    const std::size_t want = wanted >= SIZE_MAX - from ? SIZE_MAX : from + wanted;
    // A first page is ranked on its own, which is quicker; the rest asks for the whole ranking.
    const bool rankedAgain = !searched_ || (!rankedAll_ && want > ranked_.size());
    if (rankedAgain) {
        std::optional<RankedMatches> ranked = rankQuery(*index_, query_, cancel, want);
        if (!ranked)
            return false;
        ranked_ = std::move(ranked->ranked);
        rankedAll_ = ranked->all;
        searched_ = true;
    }
    const std::size_t to = std::min(want, ranked_.size());
    // Only the part handed out now is put in order, so a first page costs no full sort. A new
    // ranking puts the hits handed out already in front again, in the same order.
    const auto first = ranked_.begin() + static_cast<std::ptrdiff_t>(rankedAgain ? 0 : from);
    const auto last = ranked_.begin() + static_cast<std::ptrdiff_t>(to);
    if (last == ranked_.end())
        std::sort(first, last, rankedBefore);
    else
        std::partial_sort(first, last, ranked_.end(), rankedBefore);
    for (std::size_t i = from; i < to; ++i)
        hits_.push_back(ranked_[i].hit);
    return finished();
}

} // namespace zelmara
