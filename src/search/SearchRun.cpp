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
    if (!searched_) {
        std::optional<std::vector<Ranked>> ranked = rankQuery(*index_, query_, cancel);
        if (!ranked)
            return false;
        ranked_ = std::move(*ranked);
        searched_ = true;
    }
    const std::size_t from = hits_.size();
    const std::size_t to = wanted >= ranked_.size() - from ? ranked_.size() : from + wanted;
    const auto before = [](const Ranked& a, const Ranked& b) {
        if (a.hit.inCaption != b.hit.inCaption)
            return a.hit.inCaption;
        return a.score != b.score ? a.score > b.score : a.order < b.order;
    };
    // Only the part handed out now is put in order, so a first page costs no full sort.
    const auto first = ranked_.begin() + static_cast<std::ptrdiff_t>(from);
    const auto last = ranked_.begin() + static_cast<std::ptrdiff_t>(to);
    if (last == ranked_.end())
        std::sort(first, last, before);
    else
        std::partial_sort(first, last, ranked_.end(), before);
    for (std::size_t i = from; i < to; ++i)
        hits_.push_back(ranked_[i].hit);
    return finished();
}

} // namespace zelmara
