#include "zelmara/search/SearchIndex.h"

#include "zelmara/search/TextFolding.h"
#include "zelmara/search/VisibleText.h"
#include "zelmara/viewer/TreeWalk.h"

#include <cstdint>

namespace zelmara {

std::size_t SearchIndex::memoryBytes() const {
    return sizeof(*this) + captions_.capacity() + texts_.capacity() +
           (captionStarts_.capacity() + textStarts_.capacity()) * sizeof(std::size_t) +
           articles_.capacity() * sizeof(IndexedArticle);
}

SearchIndexBuilder::SearchIndexBuilder(const ArticleTree& first, const ArticleTree& second)
    : trees_{&first, &second}, next_(first.firstRoot()) {
    // The visible text is never longer than its source, so one pass over the sizes bounds the buffers
    // and spares the copies of growing them; take() hands the slack back.
    std::size_t captionBytes = 0;
    std::size_t textBytes = 0;
    for (const ArticleTree* tree : trees_) {
        for (const ArticleNode* node = tree->firstRoot(); node; node = nextInPreOrder(*node)) {
            captionBytes += node->caption().size() + 1;
            textBytes += (node->info() ? node->info()->ArticleText.size() : 0) + 1;
        }
    }
    const auto articles = static_cast<std::size_t>(first.count() + second.count());
    index_.captions_.reserve(captionBytes);
    index_.texts_.reserve(textBytes);
    index_.captionStarts_.reserve(articles + 1);
    index_.textStarts_.reserve(articles + 1);
    index_.articles_.reserve(articles);
}

void SearchIndexBuilder::add(const ArticleNode& node) {
    const std::size_t captionStart = index_.captions_.size();
    appendCollapsedText(node.caption(), index_.captions_);
    foldInPlace(index_.captions_, captionStart);
    index_.captions_ += '\0';
    index_.captionStarts_.push_back(index_.captions_.size());

    const std::size_t textStart = index_.texts_.size();
    if (node.info())
        appendVisibleText(node.info()->ArticleText, index_.texts_);
    foldInPlace(index_.texts_, textStart);
    index_.texts_ += '\0';
    index_.textStarts_.push_back(index_.texts_.size());

    index_.articles_.push_back({&node, static_cast<std::uint8_t>(tree_), absoluteIndex_++});
}

bool SearchIndexBuilder::step(std::size_t sourceBytes) {
    for (std::size_t read = 0;;) {
        if (!next_ && tree_ == 0) {
            tree_ = 1;
            absoluteIndex_ = 0;
            next_ = trees_[1]->firstRoot();
        }
        if (!next_)
            return true;
        if (read >= sourceBytes)
            return false;
        add(*next_);
        read += next_->caption().size() + (next_->info() ? next_->info()->ArticleText.size() : 0) + 1;
        next_ = nextInPreOrder(*next_);
    }
}

SearchIndex SearchIndexBuilder::take() {
    index_.captions_.shrink_to_fit();
    index_.texts_.shrink_to_fit();
    return std::move(index_);
}

SearchIndex buildSearchIndex(const ArticleTree& first, const ArticleTree& second) {
    SearchIndexBuilder builder(first, second);
    while (!builder.step(SIZE_MAX)) {
    }
    return builder.take();
}

} // namespace zelmara
