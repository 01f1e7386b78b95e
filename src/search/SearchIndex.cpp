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
    : trees_{&first, &second}, counting_(first.firstRoot()), next_(first.firstRoot()) {}

// The visible text is never longer than its source, so a first walk over the sizes bounds the
// buffers and spares the copies of growing them; take() hands the slack back. The walk goes a slice
// at a time like the indexing, as visiting every node of a large book takes tens of milliseconds.
bool SearchIndexBuilder::countSizes(std::size_t& read, std::size_t budget) {
    constexpr std::size_t kNodeCost = 16; // a node visited, in bytes of text indexed
    while (read < budget) {
        while (!counting_ && countingTree_ == 0) {
            countingTree_ = 1;
            counting_ = trees_[1]->firstRoot();
        }
        if (!counting_) {
            const auto articles = static_cast<std::size_t>(trees_[0]->count() + trees_[1]->count());
            index_.captions_.reserve(captionBytes_);
            index_.texts_.reserve(textBytes_);
            index_.captionStarts_.reserve(articles + 1);
            index_.textStarts_.reserve(articles + 1);
            index_.articles_.reserve(articles);
            counted_ = true;
            return true;
        }
        captionBytes_ += counting_->caption().size() + 1;
        textBytes_ += (counting_->info() ? counting_->info()->html.size() : 0) + 1;
        counting_ = nextInPreOrder(*counting_);
        read += kNodeCost;
    }
    return false;
}

void SearchIndexBuilder::add(const ArticleNode& node) {
    const std::size_t captionStart = index_.captions_.size();
    appendCollapsedText(node.caption(), index_.captions_);
    foldInPlace(index_.captions_, captionStart);
    index_.captions_ += '\0';
    index_.captionStarts_.push_back(index_.captions_.size());

    const std::size_t textStart = index_.texts_.size();
    if (node.info())
        appendVisibleText(node.info()->html, index_.texts_);
    foldInPlace(index_.texts_, textStart);
    index_.texts_ += '\0';
    index_.textStarts_.push_back(index_.texts_.size());

    index_.articles_.push_back({&node, static_cast<std::uint8_t>(tree_), absoluteIndex_++});
}

bool SearchIndexBuilder::step(std::size_t sourceBytes) {
    std::size_t read = 0;
    if (!counted_ && !countSizes(read, sourceBytes))
        return false;
    for (;;) {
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
        read += next_->caption().size() + (next_->info() ? next_->info()->html.size() : 0) + 1;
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
