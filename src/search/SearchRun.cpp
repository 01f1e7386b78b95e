#include "zelmara/search/SearchRun.h"

#include "KeyFinder.h"

namespace zelmara {
namespace {

// The stretch of buffer searched between looks at the cancel flag: well under a millisecond.
constexpr std::size_t kSlice = 256 * 1024;

} // namespace

SearchRun::SearchRun(std::shared_ptr<const SearchIndex> index, std::string key)
    : index_(std::move(index)), key_(std::move(key)) {
    if (key_.empty() || key_.find('\0') != std::string::npos || index_->articleCount() == 0)
        phase_ = Phase::Done;
    else
        captionHit_.assign(index_->articleCount(), false);
}

bool SearchRun::scan(std::size_t limit, std::size_t wanted) {
    const bool captions = phase_ == Phase::Captions;
    const std::string_view all = captions ? index_->allCaptions() : index_->allTexts();
    const std::vector<std::size_t>& starts = captions ? index_->captionStarts() : index_->textStarts();
    // A match that starts before `limit` may end after it.
    const std::size_t searchEnd = std::min(all.size(), limit + key_.size() - 1);
    while (pos_ < limit && hits_.size() < wanted) {
        const std::size_t at = findKey(all, pos_, searchEnd, key_);
        if (at == std::string_view::npos) {
            pos_ = limit;
            break;
        }
        while (starts[article_ + 1] <= at)
            ++article_;
        if (captions) {
            captionHit_[article_] = true;
            hits_.push_back({static_cast<std::uint32_t>(article_), true});
        } else if (!captionHit_[article_]) {
            hits_.push_back({static_cast<std::uint32_t>(article_), false});
        }
        // One hit per article: go on from the next one.
        pos_ = starts[++article_];
    }
    return pos_ >= all.size();
}

bool SearchRun::findMore(std::size_t wanted, const std::atomic<bool>* cancel) {
    const std::size_t target = wanted > SIZE_MAX - hits_.size() ? SIZE_MAX : hits_.size() + wanted;
    while (phase_ != Phase::Done && hits_.size() < target) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        const std::size_t size =
            phase_ == Phase::Captions ? index_->allCaptions().size() : index_->allTexts().size();
        if (!scan(std::min(size, pos_ + kSlice), target))
            continue;
        phase_ = phase_ == Phase::Captions ? Phase::Texts : Phase::Done;
        pos_ = 0;
        article_ = 0;
    }
    return finished();
}

} // namespace zelmara
