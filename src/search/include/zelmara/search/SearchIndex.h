#pragma once

// The book search's copy of both trees: every caption and the visible text of every article, folded
// (see TextFolding.h), each followed by a NUL byte so no match runs from one article into the next.
// It holds no pointer into the texts, so searching it needs no lock on the trees; it is a snapshot
// and must be built anew once the trees have changed.

#include "zelmara/data/ArticleTree.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

struct IndexedArticle {
    const ArticleNode* node = nullptr; // valid while the tree is unchanged since the build
    std::uint8_t tree = 0;             // 0 for the first tree, 1 for the second
    int absoluteIndex = 0;
};

class SearchIndex {
public:
    std::size_t articleCount() const { return articles_.size(); }
    const IndexedArticle& article(std::size_t i) const { return articles_[i]; }

    // Article `i`'s folded caption or visible text.
    std::string_view caption(std::size_t i) const { return entry(captions_, captionStarts_, i); }
    std::string_view text(std::size_t i) const { return entry(texts_, textStarts_, i); }

    // All captions (or texts) back to back in tree order, each followed by a NUL, and where each starts.
    std::string_view allCaptions() const { return captions_; }
    std::string_view allTexts() const { return texts_; }
    const std::vector<std::size_t>& captionStarts() const { return captionStarts_; }
    const std::vector<std::size_t>& textStarts() const { return textStarts_; }

    std::size_t memoryBytes() const;

private:
    friend class SearchIndexBuilder;
    static std::string_view entry(const std::string& all, const std::vector<std::size_t>& starts,
                                  std::size_t i) {
        return std::string_view(all).substr(starts[i], starts[i + 1] - starts[i] - 1);
    }

    std::string captions_;
    std::string texts_;
    std::vector<std::size_t> captionStarts_{0}; // one per article, then the end
    std::vector<std::size_t> textStarts_{0};
    std::vector<IndexedArticle> articles_;
};

// Builds an index a slice at a time, so a caller can keep a user interface answering or give up
// part way. The trees must not change between the first step and the last.
class SearchIndexBuilder {
public:
    SearchIndexBuilder(const ArticleTree& first, const ArticleTree& second);

    // Indexes articles until about `sourceBytes` bytes of captions and texts have been read.
    // Returns true once every article of both trees is in.
    bool step(std::size_t sourceBytes);

    // The finished index; call once, after step returned true.
    SearchIndex take();

private:
    bool countSizes(std::size_t& read, std::size_t budget);
    void add(const ArticleNode& node);

    const ArticleTree* trees_[2];
    // The first walk, over the sizes.
    int countingTree_ = 0;
    const ArticleNode* counting_ = nullptr;
    std::size_t captionBytes_ = 0;
    std::size_t textBytes_ = 0;
    bool counted_ = false;
    // The second, indexing.
    int tree_ = 0;
    const ArticleNode* next_ = nullptr;
    int absoluteIndex_ = 0;
    SearchIndex index_;
};

SearchIndex buildSearchIndex(const ArticleTree& first, const ArticleTree& second);

} // namespace zelmara
