/*
 * Keeps an inverted index of the words in the articles of two article trees, and keeps it in step
 * as articles change, move or go away. Each article gets a number that only grows, and its folded
 * caption and text words become terms. Each term holds two byte lists of variable-length numbers:
 * one gives, per article, the gap to the previous article and a packed count, the other gives that
 * article's word positions as gaps. A changed article is retired and indexed again under a new
 * number, and retired entries stay until compact() rewrites the terms. SearchIndexBuilder fills an
 * index in batches with no sorted form list and no node map, and take() sorts the forms before
 * handing the index out.
 */
#include "zelmara/search/SearchIndex.h"

#include "NumberCoding.h"

#include "zelmara/search/TextFolding.h"
#include "zelmara/search/VisibleText.h"
#include "zelmara/search/Words.h"
#include "zelmara/viewer/TreeWalk.h"

#include <algorithm>
#include <cstdint>

namespace zelmara {
namespace {

// Between the caption's words and the text's, so no phrase runs from one into the other.
constexpr std::uint32_t kCaptionGap = 1;

// Folds only the text it appended, from `start` on, so whatever `out` held before stays untouched.
void appendFoldedVisibleText(std::string_view html, std::string& out) {
    const std::size_t start = out.size();
    appendVisibleText(html, out);
    foldInPlace(out, start);
}

} // namespace

ArticleWords readArticleWords(const ArticleNode& node, std::uint8_t tree, int absoluteIndex) {
    // The caption is read even when the node has no info; the text then stays empty.
    ArticleWords words{&node, tree, absoluteIndex, {}, {}};
    // The caption as the page's heading shows it: its markup is markup there too.
    appendFoldedVisibleText(node.caption(), words.caption);
    if (node.info())
        appendFoldedVisibleText(node.info()->html, words.text);
    return words;
}

SearchIndex::SearchIndex() : stemmer_(std::make_unique<WordStemmer>()) {}
SearchIndex::~SearchIndex() = default;
SearchIndex::SearchIndex(SearchIndex&&) noexcept = default;
SearchIndex& SearchIndex::operator=(SearchIndex&&) noexcept = default;

double SearchIndex::averageWordCount() const {
    // Zero when no article is current, instead of dividing by zero.
    return currentCount_ ? static_cast<double>(totalLength_) / static_cast<double>(currentCount_) : 0.0;
}

// An estimate: node and bucket costs are fixed sizes, strings of capacity 15 or less count as held
// inside the string object, and current_ counts one bit per article.
std::size_t SearchIndex::memoryBytes() const {
    // Each hash node: the key string, its number, the link and the cached hash.
    constexpr std::size_t kNameNode = sizeof(std::string) + 4 * sizeof(void*);
    std::size_t bytes = sizeof(*this) + (forms_.size() + stems_.size()) * kNameNode +
                        (forms_.bucket_count() + stems_.bucket_count()) * sizeof(void*);
    for (const auto& [name, id] : forms_)
        bytes += name.capacity() > 15 ? name.capacity() + 1 : 0;
    for (const auto& [name, id] : stems_)
        bytes += name.capacity() > 15 ? name.capacity() + 1 : 0;
    bytes += formText_.capacity() * sizeof(const std::string*) + terms_.capacity() * sizeof(Term);
    for (const Term& term : terms_)
        bytes += term.articles.capacity() + term.positions.capacity();
    for (const auto& forms : stemForms_)
        bytes += forms.capacity() * sizeof(std::uint32_t);
    bytes += stemForms_.capacity() * sizeof(stemForms_[0]) + sortedForms_.capacity() * sizeof(std::uint32_t);
    bytes += articles_.capacity() * sizeof(IndexedArticle) +
             (lengths_.capacity() + captionLengths_.capacity()) * sizeof(std::uint32_t) +
             current_.capacity() / 8;
    bytes += articleOfNode_.size() * (sizeof(void*) * 3 + sizeof(std::uint32_t)) +
             articleOfNode_.bucket_count() * sizeof(void*);
    return bytes;
}

// Returns a form's term number and creates the term on first sight. The new number is the next
// index into terms_, formText_ points at the key stored in forms_, and the form joins its stem's
// list; a stem new to the index takes the next stemForms_ slot.
std::uint32_t SearchIndex::termOf(std::string_view form) {
    if (const auto found = forms_.find(form); found != forms_.end())
        return found->second;
    const auto id = static_cast<std::uint32_t>(terms_.size());
    const auto [entry, added] = forms_.emplace(std::string(form), id);
    formText_.push_back(&entry->first);
    const std::string stem = stemmer_->stem(form);
    auto [stemEntry, newStem] = stems_.emplace(stem, static_cast<std::uint32_t>(stemForms_.size()));
    if (newStem)
        stemForms_.emplace_back();
    stemForms_[stemEntry->second].push_back(id);
    terms_.push_back({stemEntry->second, {}, {}, 0, 0});
    // While keepSorted_ holds, the form is put in its place by binary search, so formsStartingWith
    // works at once; during a build it is appended and sorted once in take().
    if (keepSorted_) {
        const auto at =
            std::lower_bound(sortedForms_.begin(), sortedForms_.end(), form,
                             [this](std::uint32_t t, std::string_view f) { return *formText_[t] < f; });
        sortedForms_.insert(at, id);
    } else {
        sortedForms_.push_back(id);
    }
    return id;
}

void SearchIndex::sortForms() {
    std::sort(sortedForms_.begin(), sortedForms_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return *formText_[a] < *formText_[b]; });
}

// Appends an article under the next number and writes its words into the terms. Caption words take
// positions from 0, kCaptionGap is skipped, and then the text's words follow; for example, caption
// "a b" and text "b" give b the positions 1 and 3.
void SearchIndex::indexWords(const ArticleWords& words) {
    const auto article = static_cast<std::uint32_t>(articles_.size());
    scratch_.clear();
    std::uint32_t position = 0;
    forEachWord(words.caption, [&](std::size_t at, std::size_t length) {
        scratch_.emplace_back(termOf(std::string_view(words.caption).substr(at, length)), position++);
    });
    const std::uint32_t captionLength = position;
    position += kCaptionGap;
    forEachWord(words.text, [&](std::size_t at, std::size_t length) {
        scratch_.emplace_back(termOf(std::string_view(words.text).substr(at, length)), position++);
    });
    // Grouped by form, each form's positions in order.
    std::sort(scratch_.begin(), scratch_.end());
    for (std::size_t i = 0; i < scratch_.size();) {
        Term& term = terms_[scratch_[i].first];
        std::size_t end = i;
        while (end < scratch_.size() && scratch_[end].first == scratch_[i].first)
            ++end;
        const auto count = static_cast<std::uint32_t>(end - i);
        // The article is stored as a gap from the term's last article, or as its own number for
        // the term's first; gaps stay non-negative because article numbers only grow.
        putNumber(term.articles, term.articleCount ? article - term.lastArticle : article);
        // The low bit is set when the form's smallest position lies in the caption, which with
        // sorted positions means any occurrence is there; for b in the example, count 2 and flag 1
        // give 5.
        putNumber(term.articles, count * 2 + (scratch_[i].second < captionLength ? 1 : 0));
        // Position gaps restart from 0 in each article, so an article's position bytes stand
        // alone; for b they are 1, then 2.
        std::uint32_t last = 0;
        for (std::size_t j = i; j < end; ++j) {
            putNumber(term.positions, scratch_[j].second - last);
            last = scratch_[j].second;
        }
        term.lastArticle = article;
        ++term.articleCount;
        i = end;
    }
    // Counts caption and text words without the gap: 3 in the example, and 0 for an article with
    // no words.
    const std::uint32_t length =
        scratch_.empty() ? 0 : position - (captionLength < position ? kCaptionGap : 0);
    articles_.push_back({words.node, words.tree, words.absoluteIndex});
    lengths_.push_back(length);
    captionLengths_.push_back(captionLength);
    current_.push_back(true);
    ++currentCount_;
    totalLength_ += length;
    // The node map is kept only when it is already in use or outside a build; an empty map is
    // rebuilt by mapNodes() when first needed.
    if (!articleOfNode_.empty() || keepSorted_)
        articleOfNode_[words.node] = article;
}

// A node that was indexed before has its old article retired and is indexed again under a new
// number; article numbers are never reused.
void SearchIndex::add(ArticleWords words) {
    if (articleOfNode_.empty())
        mapNodes();
    if (const auto found = articleOfNode_.find(words.node); found != articleOfNode_.end())
        retire(found->second);
    indexWords(words);
}

// Maps the node of each current article to its number; retired articles are left out, so a node
// maps to its latest entry.
void SearchIndex::mapNodes() {
    articleOfNode_.reserve(currentCount_ + 16);
    for (std::size_t i = 0; i < articles_.size(); ++i)
        if (current_[i])
            articleOfNode_[articles_[i].node] = static_cast<std::uint32_t>(i);
}

void SearchIndex::prepareForChanges() {
    if (articleOfNode_.empty())
        mapNodes();
}

// Only marks the article as gone and moves its length out of the totals; its entries stay in the
// terms until compact(). Retiring the same article twice does nothing.
void SearchIndex::retire(std::uint32_t article) {
    if (!current_[article])
        return;
    current_[article] = false;
    --currentCount_;
    totalLength_ -= lengths_[article];
    retiredLength_ += lengths_[article];
    // Retired words cost memory and time in every query that reads them: once they reach a quarter
    // of the current ones, the terms are written again without them.
    if (retiredLength_ > (1u << 12) && retiredLength_ > totalLength_ / 4)
        compact();
}

// Rewrites each term keeping only current articles. Article gaps are computed again between the
// kept articles, while the packed count and the position bytes are copied unchanged. articles_ and
// the article numbers stay as they are.
void SearchIndex::compact() {
    for (Term& term : terms_) {
        std::vector<std::uint8_t> articles;
        std::vector<std::uint8_t> positions;
        const std::uint8_t* a = term.articles.data();
        const std::uint8_t* p = term.positions.data();
        std::uint32_t article = 0;
        std::uint32_t kept = 0;
        std::uint32_t lastKept = 0;
        for (std::uint32_t i = 0; i < term.articleCount; ++i) {
            article += takeNumber(a);
            const std::uint32_t packed = takeNumber(a);
            const std::uint8_t* from = p;
            // The positions of a dropped article must still be read past to reach the next
            // article's bytes; packed >> 1 is their count.
            for (std::uint32_t j = 0; j < packed >> 1; ++j)
                takeNumber(p);
            if (!current_[article])
                continue;
            putNumber(articles, kept ? article - lastKept : article);
            putNumber(articles, packed);
            positions.insert(positions.end(), from, p);
            lastKept = article;
            ++kept;
        }
        term.articles = std::move(articles);
        term.positions = std::move(positions);
        term.articleCount = kept;
        term.lastArticle = lastKept;
    }
    retiredLength_ = 0;
}

// Reads a changed node again under its old tree and place; a node the map does not know is
// ignored.
void SearchIndex::update(const ArticleNode& node) {
    if (articleOfNode_.empty())
        mapNodes();
    const auto found = articleOfNode_.find(&node);
    if (found == articleOfNode_.end())
        return; // not indexed yet: renumber() takes it in
    const IndexedArticle& old = articles_[found->second];
    add(readArticleWords(node, old.tree, old.absoluteIndex));
}

// Visits the node and the subtreeSize() - 1 nodes after it in pre-order, passing each one's offset
// from the node; the walk stops early if pre-order ends.
template <typename Visit> void SearchIndex::forEachInSubtree(const ArticleNode& node, Visit&& visit) {
    const ArticleNode* n = &node;
    for (int i = 0, size = node.subtreeSize(); n && i < size; n = nextInPreOrder(*n), ++i)
        visit(*n, i);
}

// Changes by `delta` the place of each current article in tree `which` whose place is at or after
// `from`.
void SearchIndex::shift(std::uint8_t which, int from, int delta) {
    for (std::size_t i = 0; i < articles_.size(); ++i)
        if (current_[i] && articles_[i].tree == which && articles_[i].absoluteIndex >= from)
            articles_[i].absoluteIndex += delta;
}

// Existing articles are shifted first, opening a gap the size of the subtree, so the articles
// added afterwards are not shifted. For a node at 4 with a subtree of 3, old articles from 4 on
// move up by 3 and the new ones take 4, 5 and 6.
void SearchIndex::inserted(const ArticleTree& tree, std::uint8_t which, const ArticleNode& node) {
    if (articleOfNode_.empty())
        mapNodes();
    const int at = tree.absoluteIndex(node);
    shift(which, at, node.subtreeSize());
    forEachInSubtree(node, [&](const ArticleNode& n, int i) { add(readArticleWords(n, which, at + i)); });
}

// Retires every node of the subtree and removes it from the map, then closes the gap: articles
// after the subtree move down by its size.
void SearchIndex::forget(const ArticleTree& tree, std::uint8_t which, const ArticleNode& node) {
    if (articleOfNode_.empty())
        mapNodes();
    const int at = tree.absoluteIndex(node);
    forEachInSubtree(node, [&](const ArticleNode& n, int) {
        if (const auto found = articleOfNode_.find(&n); found != articleOfNode_.end()) {
            retire(found->second);
            articleOfNode_.erase(found);
        }
    });
    shift(which, at + node.subtreeSize(), -node.subtreeSize());
}

// First of a pair with moved(), called while the node still stands at its old place, since `at` is
// read from the tree. It records the subtree's article numbers in pre-order in moving_ and closes
// the gap the subtree leaves.
void SearchIndex::aboutToMove(const ArticleTree& tree, std::uint8_t which, const ArticleNode& node) {
    if (articleOfNode_.empty())
        mapNodes();
    const int at = tree.absoluteIndex(node);
    moving_.clear();
    forEachInSubtree(node, [&](const ArticleNode& n, int) {
        if (const auto found = articleOfNode_.find(&n); found != articleOfNode_.end()) {
            moving_.push_back(found->second);
            articles_[found->second].absoluteIndex = -1; // out of every shift until it lands
        }
    });
    shift(which, at + node.subtreeSize(), -node.subtreeSize());
}

// Second of the pair, called once the subtree stands at its new place: it opens a gap there and
// gives the recorded articles the places at, at + 1, and so on.
void SearchIndex::moved(const ArticleTree& tree, std::uint8_t which, const ArticleNode& node) {
    const int at = tree.absoluteIndex(node);
    shift(which, at, node.subtreeSize());
    // The subtree keeps its own order, so its articles land in the order they left.
    for (std::size_t i = 0; i < moving_.size(); ++i)
        articles_[moving_[i]].absoluteIndex = at + static_cast<int>(i);
    moving_.clear();
}

// Numbers every node of both trees again in pre-order, the first tree as 0 and the second as 1,
// and indexes any node that is not yet known.
void SearchIndex::renumber(const ArticleTree& first, const ArticleTree& second) {
    if (articleOfNode_.empty())
        mapNodes();
    const ArticleTree* trees[] = {&first, &second};
    for (std::uint8_t tree = 0; tree < 2; ++tree) {
        int absoluteIndex = 0;
        for (const ArticleNode* n = trees[tree]->firstRoot(); n; n = nextInPreOrder(*n), ++absoluteIndex) {
            if (const auto found = articleOfNode_.find(n); found != articleOfNode_.end()) {
                articles_[found->second].tree = tree;
                articles_[found->second].absoluteIndex = absoluteIndex;
            } else {
                add(readArticleWords(*n, tree, absoluteIndex));
            }
        }
    }
}

bool SearchIndex::findForm(std::string_view form, std::uint32_t& id) const {
    const auto found = forms_.find(form);
    if (found == forms_.end())
        return false;
    id = found->second;
    return true;
}

// Returns nullptr when the stem was never seen.
const std::vector<std::uint32_t>* SearchIndex::formsOfStem(std::string_view stem) const {
    const auto found = stems_.find(stem);
    return found == stems_.end() ? nullptr : &stemForms_[found->second];
}

// Finds the first candidate by binary search, so sortedForms_ must be in order, which holds after
// take() and while keepSorted_ holds. An empty prefix gives every form.
std::vector<std::uint32_t> SearchIndex::formsStartingWith(std::string_view prefix) const {
    auto at = std::lower_bound(sortedForms_.begin(), sortedForms_.end(), prefix,
                               [this](std::uint32_t t, std::string_view p) { return *formText_[t] < p; });
    std::vector<std::uint32_t> forms;
    for (; at != sortedForms_.end() && formText_[*at]->starts_with(prefix); ++at)
        forms.push_back(*at);
    return forms;
}

// The build starts at the first tree's first root, with forms unsorted and the node map empty.
SearchIndexBuilder::SearchIndexBuilder(const ArticleTree& first, const ArticleTree& second)
    : trees_{&first, &second}, next_(first.firstRoot()) {
    index_.keepSorted_ = false;
}

// Reads articles in pre-order, the first tree and then the second, until `sourceBytes` is reached.
// The article that crosses the budget is still taken, so any budget above 0 reads at least one
// article and a budget of 0 reads none.
std::vector<ArticleWords> SearchIndexBuilder::read(std::size_t sourceBytes) {
    std::vector<ArticleWords> batch;
    std::size_t read = 0;
    for (;;) {
        if (!next_ && tree_ == 0) {
            tree_ = 1;
            absoluteIndex_ = 0;
            next_ = trees_[1]->firstRoot();
        }
        if (!next_ || read >= sourceBytes)
            return batch;
        batch.push_back(readArticleWords(*next_, static_cast<std::uint8_t>(tree_), absoluteIndex_++));
        // Each article costs its caption and html bytes plus one, so even an empty article uses up
        // budget.
        read += next_->caption().size() + (next_->info() ? next_->info()->html.size() : 0) + 1;
        next_ = nextInPreOrder(*next_);
    }
}

void SearchIndexBuilder::index(std::vector<ArticleWords> batch) {
    for (const ArticleWords& words : batch)
        index_.indexWords(words);
}

// Returns true once both trees have been read to their end.
bool SearchIndexBuilder::step(std::size_t sourceBytes) {
    index(read(sourceBytes));
    return !next_ && tree_ == 1;
}

// Sorts the forms, turns on sorted insertion and trims each term's buffers, then moves the index
// out.
SearchIndex SearchIndexBuilder::take() {
    index_.sortForms();
    index_.keepSorted_ = true;
    for (SearchIndex::Term& term : index_.terms_) {
        term.articles.shrink_to_fit();
        term.positions.shrink_to_fit();
    }
    return std::move(index_);
}

SearchIndex buildSearchIndex(const ArticleTree& first, const ArticleTree& second) {
    SearchIndexBuilder builder(first, second);
    // With no byte limit, the first step reads and indexes both trees whole.
    while (!builder.step(SIZE_MAX)) {
    }
    return builder.take();
}

} // namespace zelmara
