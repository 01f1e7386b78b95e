#pragma once

// The book search's index of both trees: for every word form of the captions and visible texts, the
// articles that hold it and where, each form tied to its Snowball stem. Articles are numbered in the
// order they were indexed; an article changed later gets a new number and its old one is retired.
// The index holds no pointer into the texts: searching it needs no lock on the trees, and the node
// pointers it keeps serve only as handles.
//
// One thread at a time may change or search an index. Building and updating read the trees, so they
// run where the trees do not change meanwhile (the trees' own thread, or any thread while they are
// only read).

#include "zelmara/data/ArticleTree.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelmara {

class WordStemmer;

struct IndexedArticle {
    const ArticleNode* node = nullptr; // valid while the tree still holds it
    std::uint8_t tree = 0;             // 0 for the first tree, 1 for the second
    int absoluteIndex = 0;
};

// An article's words as the index takes them, read from the tree ahead of indexing.
struct ArticleWords {
    const ArticleNode* node = nullptr;
    std::uint8_t tree = 0;
    int absoluteIndex = 0;
    std::string caption; // folded visible text of the caption, then of the article, windows-1251
    std::string text;
};

// Reads a node's caption and article as the page shows them, folded.
ArticleWords readArticleWords(const ArticleNode& node, std::uint8_t tree, int absoluteIndex);

class SearchIndex {
public:
    SearchIndex();
    ~SearchIndex();
    SearchIndex(SearchIndex&&) noexcept;
    SearchIndex& operator=(SearchIndex&&) noexcept;

    // Numbers run to articleCount(), retired ones included; isCurrent tells them apart.
    std::size_t articleCount() const { return articles_.size(); }
    const IndexedArticle& article(std::size_t i) const { return articles_[i]; }
    bool isCurrent(std::size_t i) const { return current_[i]; }
    std::size_t currentCount() const { return currentCount_; }

    // Words of the caption and the text, per article.
    std::uint32_t wordCount(std::size_t i) const { return lengths_[i]; }
    std::uint32_t captionWordCount(std::size_t i) const { return captionLengths_[i]; }
    double averageWordCount() const;

    std::size_t memoryBytes() const;

    // Keeping the index current with the trees, each told as the change happens; `tree` is the node's
    // tree, `which` 0 or 1 as in IndexedArticle. Each costs the article's words and a pass over the
    // index's list of articles (a millisecond on a large book), no walk of the trees:
    // the node's caption or article text changed;
    void update(const ArticleNode& node);
    // the node and everything below it were added;
    void inserted(const ArticleTree& tree, std::uint8_t which, const ArticleNode& node);
    // the node and everything below it are about to leave the tree;
    void forget(const ArticleTree& tree, std::uint8_t which, const ArticleNode& node);
    // the node with everything below it is about to move within its tree, and has moved.
    void aboutToMove(const ArticleTree& tree, std::uint8_t which, const ArticleNode& node);
    void moved(const ArticleTree& tree, std::uint8_t which, const ArticleNode& node);
    // Readies the index for the calls above ahead of the first one, which would otherwise pay for it
    // (tens of milliseconds on a large book). It reads no tree, so it may run on any thread.
    void prepareForChanges();
    // After changes not told one by one: every node takes its place and new ones are indexed, in a
    // walk of both trees (tens of milliseconds on a large book).
    void renumber(const ArticleTree& first, const ArticleTree& second);

    // Adds an article under the next number, as the last of the index's order.
    void add(ArticleWords words);

    // The words themselves, for a query.
    struct Term {
        std::uint32_t stem = 0;
        std::vector<std::uint8_t> articles;  // per article: number's gap, count * 2 + (in caption)
        std::vector<std::uint8_t> positions; // per article: each position's gap, from 0
        std::uint32_t lastArticle = 0;
        std::uint32_t articleCount = 0;
    };
    const Term& term(std::uint32_t id) const { return terms_[id]; }
    // The form with this folded text; false when no article has it.
    bool findForm(std::string_view form, std::uint32_t& id) const;
    // The forms of a stem.
    const std::vector<std::uint32_t>* formsOfStem(std::string_view stem) const;
    // The forms that begin with `prefix`, in the order of their text.
    std::vector<std::uint32_t> formsStartingWith(std::string_view prefix) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Names = std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>>;

    friend class SearchIndexBuilder;
    std::uint32_t termOf(std::string_view form);
    void indexWords(const ArticleWords& words);
    void retire(std::uint32_t article);
    void compact();
    // Moves the places of `which`'s current articles from `from` on by `delta`.
    void shift(std::uint8_t which, int from, int delta);
    template <typename Visit> void forEachInSubtree(const ArticleNode& node, Visit&& visit);
    void sortForms();
    void mapNodes();

    Names forms_;
    std::vector<const std::string*> formText_; // per term, its key in forms_
    std::vector<Term> terms_;
    Names stems_;
    std::vector<std::vector<std::uint32_t>> stemForms_;
    std::vector<std::uint32_t> sortedForms_; // terms by text
    bool keepSorted_ = true;                 // off while a builder adds

    std::vector<IndexedArticle> articles_;
    std::vector<std::uint32_t> lengths_;
    std::vector<std::uint32_t> captionLengths_;
    std::vector<bool> current_;
    std::size_t currentCount_ = 0;
    std::uint64_t totalLength_ = 0;
    std::uint64_t retiredLength_ = 0; // words of retired articles still in the terms
    std::unordered_map<const ArticleNode*, std::uint32_t> articleOfNode_; // made on the first change
    std::vector<std::uint32_t> moving_; // the articles of a subtree between aboutToMove and moved

    std::unique_ptr<WordStemmer> stemmer_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> scratch_; // (term, position) of the article added
};

// Builds an index a slice at a time, so a caller can keep a user interface answering or give up part
// way. The trees must not change between the first step and the last. read() alone reads the trees;
// the batches it hands out can be indexed on another thread, in the order they were read.
class SearchIndexBuilder {
public:
    SearchIndexBuilder(const ArticleTree& first, const ArticleTree& second);

    // Reads articles until about `sourceBytes` bytes of captions and texts have been read; empty
    // once every article is read.
    std::vector<ArticleWords> read(std::size_t sourceBytes);
    void index(std::vector<ArticleWords> batch);

    // Reads and indexes about `sourceBytes`; true once every article of both trees is in.
    bool step(std::size_t sourceBytes);

    // The finished index; call once, after the last batch.
    SearchIndex take();

private:
    const ArticleTree* trees_[2];
    int tree_ = 0;
    const ArticleNode* next_ = nullptr;
    int absoluteIndex_ = 0;
    SearchIndex index_;
};

SearchIndex buildSearchIndex(const ArticleTree& first, const ArticleTree& second);

} // namespace zelmara
