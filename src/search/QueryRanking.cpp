#include "QueryRanking.h"

#include "NumberCoding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace zelmara {
namespace {

// BM25's usual weights: how soon more occurrences stop counting, and how much length counts.
constexpr double kSaturation = 1.2;
constexpr double kLengthWeight = 0.75;
// What words side by side add to the score, falling with the gap between them.
constexpr double kNearness = 1.5;

struct Position {
    std::uint32_t article;
    std::uint32_t at;
};

// Walks the articles of one form in order, with how often the form occurs in each.
class ArticleWalk {
public:
    explicit ArticleWalk(const SearchIndex::Term& term) : a_(term.articles.data()), left_(term.articleCount) {
        next();
    }
    bool atEnd() const { return article_ == kEnd; }
    std::uint32_t article() const { return article_; }
    std::uint32_t count() const { return count_; }
    void next() {
        if (left_ == 0) {
            article_ = kEnd;
            return;
        }
        --left_;
        article_ += takeNumber(a_);
        count_ = takeNumber(a_) >> 1; // the low bit tells of the caption
    }

private:
    static constexpr std::uint32_t kEnd = UINT32_MAX;
    const std::uint8_t* a_;
    std::uint32_t left_;
    std::uint32_t article_ = 0;
    std::uint32_t count_ = 0;
};

// The same walk with the places in each article.
class TermCursor {
public:
    explicit TermCursor(const SearchIndex::Term& term) : articles_(term), p_(term.positions.data()) {}
    // Where the walk stands; a copy looks ahead over the articles without their places.
    const ArticleWalk& articles() const { return articles_; }
    // Hands the current article's places to `onPlace` and moves on to the next article.
    template <typename OnPlace> void take(OnPlace&& onPlace) {
        std::uint32_t at = 0;
        for (std::uint32_t j = 0; j < articles_.count(); ++j) {
            at += takeNumber(p_);
            onPlace(at);
        }
        articles_.next();
    }

private:
    ArticleWalk articles_;
    const std::uint8_t* p_;
};

// Per-article working arrays, kept from one query to the next on the same thread: fresh ones would be
// fresh pages every time, and on some machines their page faults cost more than the query itself.
struct Scratch {
    std::vector<std::uint32_t> count;
    std::vector<bool> inCaption;
    std::vector<std::uint32_t> touched;
    std::vector<std::uint32_t> matched;
    std::vector<float> score;
    std::vector<std::uint32_t> captionParts;
    std::vector<std::vector<Position>> phrases; // per part of the query that is a phrase
};

Scratch& threadScratch(std::size_t articles) {
    thread_local Scratch scratch;
    scratch.count.assign(articles, 0);
    scratch.inCaption.assign(articles, false);
    scratch.touched.clear();
    scratch.matched.assign(articles, 0);
    scratch.score.assign(articles, 0);
    scratch.captionParts.assign(articles, 0);
    for (std::vector<Position>& places : scratch.phrases)
        places.clear();
    return scratch;
}

// One part's places in a run of articles: those of article `first + i` are at[begin[i]..begin[i+1]).
struct BlockPlaces {
    std::vector<std::uint32_t> begin;
    std::vector<std::uint32_t> at;
    const std::uint32_t* of(std::size_t i) const { return at.data() + begin[i]; }
    const std::uint32_t* end(std::size_t i) const { return at.data() + begin[i + 1]; }
};

class Ranking {
public:
    Ranking(const SearchIndex& index, const SearchQuery& query, const std::atomic<bool>* cancel,
            std::size_t best)
        : Ranking(index, query, cancel, best, threadScratch(index.articleCount())) {}
    Ranking(const SearchIndex& index, const SearchQuery& query, const std::atomic<bool>* cancel,
            std::size_t best, Scratch& scratch)
        : index_(index), cancel_(cancel), best_(best), count_(scratch.count), inCaption_(scratch.inCaption),
          touched_(scratch.touched), matched_(scratch.matched), score_(scratch.score),
          captionParts_(scratch.captionParts), phrases_(scratch.phrases) {
        for (const QueryPart& part : query.parts)
            (part.excluded ? excluded_ : wanted_).push_back(&part);
        withPositions_ = wanted_.size() > 1;
        if (phrases_.size() < wanted_.size())
            phrases_.resize(wanted_.size());
        if (withPositions_)
            forms_.resize(wanted_.size());
    }

    std::optional<RankedMatches> run() {
        for (std::size_t j = 0; j < wanted_.size(); ++j)
            if (!findPart(*wanted_[j], j))
                return std::nullopt;
        for (const QueryPart* part : excluded_)
            if (!findPart(*part, kExcluded))
                return std::nullopt;
        std::size_t matches = 0;
        for (std::uint32_t a = 0; a < index_.articleCount(); ++a)
            matches += isMatch(a) ? 1 : 0;
        // Only nearness needs the places, and only the best few need it when no more are wanted.
        onlyBest_ = withPositions_ && best_ < matches;
        if (withPositions_ && !addNearness())
            return std::nullopt;
        RankedMatches result;
        result.all = !onlyBest_;
        if (onlyBest_) {
            result.ranked = std::move(bestSoFar_);
            return result;
        }
        // Sized at once: grown by doubling it would take fresh pages several times over.
        result.ranked.reserve(matches);
        for (std::uint32_t a = 0; a < index_.articleCount(); ++a)
            if (isMatch(a))
                result.ranked.push_back(rankedOf(a, score_[a]));
        return result;
    }

private:
    static constexpr std::size_t kExcluded = SIZE_MAX;
    // Articles whose places are gathered and measured together: their places stay in the cache
    // between being written and being read, however many forms a word has.
    static constexpr std::uint32_t kBlock = 256;

    bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

    bool isMatch(std::uint32_t a) const { return matched_[a] == wanted_.size() && index_.isCurrent(a); }

    SearchRun::Ranked rankedOf(std::uint32_t a, float score) const {
        const IndexedArticle& article = index_.article(a);
        return {{a, captionParts_[a] == wanted_.size()},
                score,
                static_cast<std::uint32_t>(article.tree) << 31 |
                    static_cast<std::uint32_t>(article.absoluteIndex)};
    }

    // Whether article `a`, as near as its parts could possibly stand, would join the best so far.
    bool mayJoinBest(std::uint32_t a) const {
        return bestSoFar_.size() < best_ ||
               rankedBefore(rankedOf(a, score_[a] + static_cast<float>(kNearness)), bestSoFar_.front());
    }

    // Keeps article `a`, now fully scored, if it is among the best so far (a heap, the last of them on top).
    void offerBest(std::uint32_t a) {
        const SearchRun::Ranked ranked = rankedOf(a, score_[a]);
        if (bestSoFar_.size() < best_) {
            bestSoFar_.push_back(ranked);
            std::push_heap(bestSoFar_.begin(), bestSoFar_.end(), rankedBefore);
        } else if (rankedBefore(ranked, bestSoFar_.front())) {
            std::pop_heap(bestSoFar_.begin(), bestSoFar_.end(), rankedBefore);
            bestSoFar_.back() = ranked;
            std::push_heap(bestSoFar_.begin(), bestSoFar_.end(), rankedBefore);
        }
    }

    // The forms a word of the query stands for.
    std::vector<std::uint32_t> formsOf(const QueryWord& word) const {
        std::vector<std::uint32_t> forms;
        if (word.prefix)
            forms = index_.formsStartingWith(word.form);
        std::uint32_t id = 0;
        if (!word.stem.empty()) {
            // As QueryWord::matches: the same stem, or one form the other's stem.
            for (const std::string& stem : {word.stem, word.form})
                if (const std::vector<std::uint32_t>* ofStem = index_.formsOfStem(stem))
                    forms.insert(forms.end(), ofStem->begin(), ofStem->end());
            if (index_.findForm(word.stem, id))
                forms.push_back(id);
        } else if (!word.prefix && index_.findForm(word.form, id)) {
            forms.push_back(id);
        }
        std::sort(forms.begin(), forms.end());
        forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
        return forms;
    }

    // Counts the forms' occurrences per article into count_ and inCaption_, listing each article in
    // touched_ once.
    bool countForms(const std::vector<std::uint32_t>& forms) {
        for (const std::uint32_t form : forms) {
            if (cancelled())
                return false;
            const SearchIndex::Term& term = index_.term(form);
            const std::uint8_t* at = term.articles.data();
            std::uint32_t a = 0;
            for (std::uint32_t i = 0; i < term.articleCount; ++i) {
                a += takeNumber(at);
                const std::uint32_t packed = takeNumber(at);
                if (count_[a] == 0)
                    touched_.push_back(a);
                count_[a] += packed >> 1;
                inCaption_[a] = inCaption_[a] || (packed & 1) != 0;
            }
        }
        return true;
    }

    std::vector<TermCursor> cursorsOf(const std::vector<std::uint32_t>& forms) const {
        std::vector<TermCursor> cursors;
        for (const std::uint32_t form : forms)
            cursors.emplace_back(index_.term(form));
        return cursors;
    }

    // A phrase: the places where its first word stands with each next word right after it, found a
    // run of articles at a time, and counted as countForms counts a word.
    bool readPhrase(const QueryPart& part, std::vector<Position>& out) {
        const std::size_t words = part.words.size();
        std::vector<std::vector<TermCursor>> terms;
        for (const QueryWord& word : part.words)
            terms.push_back(cursorsOf(formsOf(word)));
        std::vector<BlockPlaces> block(words);
        for (BlockPlaces& places : block)
            places.begin.resize(kBlock + 1);
        const auto everyArticle = [](std::uint32_t) { return true; };
        const std::uint32_t articles = index_.articleCount();
        for (std::uint32_t first = 0; first < articles; first += kBlock) {
            if (cancelled())
                return false;
            const std::uint32_t end = std::min(articles, first + kBlock);
            for (std::size_t i = 0; i < words; ++i)
                placeForms(terms[i], first, end, everyArticle, block[i]);
            for (std::uint32_t a = first; a < end; ++a) {
                const std::size_t k = a - first;
                for (const std::uint32_t* start = block[0].of(k); start != block[0].end(k); ++start) {
                    bool whole = true;
                    for (std::size_t i = 1; i < words && whole; ++i)
                        whole = std::binary_search(block[i].of(k), block[i].end(k),
                                                   *start + static_cast<std::uint32_t>(i));
                    if (!whole)
                        continue;
                    out.push_back({a, *start});
                    if (count_[a] == 0)
                        touched_.push_back(a);
                    ++count_[a];
                    const std::uint32_t lastWord = *start + static_cast<std::uint32_t>(words) - 1;
                    inCaption_[a] = inCaption_[a] || lastWord < index_.captionWordCount(a);
                }
            }
        }
        return true;
    }

    bool findPart(const QueryPart& part, std::size_t j) {
        if (part.phrase) {
            std::vector<Position> excludedPlaces;
            if (!readPhrase(part, j == kExcluded ? excludedPlaces : phrases_[j]))
                return false;
        } else {
            std::vector<std::uint32_t> forms = formsOf(part.words[0]);
            if (!countForms(forms))
                return false;
            if (withPositions_ && j != kExcluded)
                forms_[j] = std::move(forms);
        }
        if (j == kExcluded) {
            for (const std::uint32_t a : touched_)
                matched_[a] = 0;
        } else {
            scorePart(j);
        }
        clearCounts();
        return true;
    }

    void scorePart(std::size_t j) {
        const double articles = static_cast<double>(index_.currentCount());
        double holding = 0;
        for (const std::uint32_t a : touched_)
            holding += index_.isCurrent(a) ? 1 : 0;
        const double rarity = std::log(1.0 + (articles - holding + 0.5) / (holding + 0.5));
        const double average = std::max(1.0, index_.averageWordCount());
        for (const std::uint32_t a : touched_) {
            if (matched_[a] != j)
                continue;
            matched_[a] = static_cast<std::uint32_t>(j + 1);
            const double count = count_[a];
            const double length = index_.wordCount(a);
            score_[a] += static_cast<float>(
                rarity * count * (kSaturation + 1) /
                (count + kSaturation * (1 - kLengthWeight + kLengthWeight * length / average)));
            captionParts_[a] += inCaption_[a] ? 1 : 0;
        }
    }

    void clearCounts() {
        for (const std::uint32_t a : touched_) {
            count_[a] = 0;
            inCaption_[a] = false;
        }
        touched_.clear();
    }

    // Adds to the score of each article holding every part how close the parts come together in it,
    // a run of articles at a time; when only the best are wanted, to those that may be among them.
    bool addNearness() {
        const auto parts = static_cast<std::uint32_t>(wanted_.size());
        std::vector<std::vector<TermCursor>> terms;
        for (std::uint32_t j = 0; j < parts; ++j)
            terms.push_back(cursorsOf(forms_[j]));
        std::vector<std::size_t> phraseAt(parts, 0);
        std::vector<BlockPlaces> block(parts);
        for (BlockPlaces& places : block)
            places.begin.resize(kBlock + 1);
        const std::uint32_t articles = index_.articleCount();
        for (std::uint32_t first = 0; first < articles; first += kBlock) {
            if (cancelled())
                return false;
            const std::uint32_t end = std::min(articles, first + kBlock);
            for (std::uint32_t a = first; a < end; ++a)
                measured_[a - first] = isMatch(a) && (!onlyBest_ || mayJoinBest(a));
            const auto measured = [this, first](std::uint32_t a) { return measured_[a - first]; };
            for (std::uint32_t j = 0; j < parts; ++j) {
                if (wanted_[j]->phrase)
                    placePhrase(phrases_[j], phraseAt[j], first, end, block[j]);
                else
                    placeForms(terms[j], first, end, measured, block[j]);
            }
            for (std::uint32_t a = first; a < end; ++a) {
                if (!measured_[a - first])
                    continue;
                score_[a] += static_cast<float>(nearness(block, a - first));
                if (onlyBest_)
                    offerBest(a);
            }
        }
        return true;
    }

    // The places of a word's forms in the articles of [first, end) that `wanted` names, each
    // article's in order: walks ahead count each article's places, the forms fill in each article's
    // stretch, and only an article where several forms met is sorted afterwards. The cursors are left
    // at `end`.
    template <typename Wanted>
    void placeForms(std::vector<TermCursor>& terms, std::uint32_t first, std::uint32_t end, Wanted&& wanted,
                    BlockPlaces& out) {
        const std::size_t size = end - first;
        std::fill(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(size), 0);
        for (const TermCursor& term : terms)
            for (ArticleWalk walk = term.articles(); !walk.atEnd() && walk.article() < end; walk.next())
                if (wanted(walk.article()))
                    slots_[walk.article() - first] += walk.count();
        std::uint32_t total = 0;
        for (std::size_t k = 0; k < size; ++k) {
            out.begin[k] = total;
            total += std::exchange(slots_[k], total);
        }
        out.begin[size] = total;
        out.at.resize(total);
        for (TermCursor& term : terms) {
            while (!term.articles().atEnd() && term.articles().article() < end) {
                const std::uint32_t a = term.articles().article();
                if (wanted(a))
                    term.take([&](std::uint32_t at) { out.at[slots_[a - first]++] = at; });
                else
                    term.take([](std::uint32_t) {});
            }
        }
        if (terms.size() > 1)
            for (std::size_t k = 0; k < size; ++k)
                if (out.begin[k + 1] - out.begin[k] > 1)
                    std::sort(out.at.begin() + out.begin[k], out.at.begin() + out.begin[k + 1]);
    }

    // The places of a phrase, found already, in articles [first, end).
    static void placePhrase(const std::vector<Position>& phrase, std::size_t& next, std::uint32_t first,
                            std::uint32_t end, BlockPlaces& out) {
        out.at.clear();
        for (std::uint32_t a = first; a < end; ++a) {
            out.begin[a - first] = static_cast<std::uint32_t>(out.at.size());
            for (; next < phrase.size() && phrase[next].article == a; ++next)
                out.at.push_back(phrase[next].at);
        }
        out.begin[end - first] = static_cast<std::uint32_t>(out.at.size());
    }

    // The closest the parts come together in the article at `i` of the block: the narrowest stretch
    // holding one place of each.
    double nearness(const std::vector<BlockPlaces>& block, std::size_t i) {
        ranges_.clear();
        for (const BlockPlaces& places : block)
            ranges_.push_back({places.of(i), places.end(i)});
        std::uint32_t best = UINT32_MAX;
        // Parts side by side, or one word standing for two, cannot come closer.
        while (best > 1) {
            std::uint32_t low = UINT32_MAX, high = 0;
            Range* lowest = nullptr;
            for (Range& r : ranges_) {
                if (r.at == r.end)
                    return best == UINT32_MAX ? 0 : kNearness / best;
                if (*r.at < low) {
                    low = *r.at;
                    lowest = &r;
                }
                high = std::max(high, *r.at);
            }
            best = std::min(best, high - low);
            ++lowest->at;
        }
        return kNearness;
    }

    const SearchIndex& index_;
    const std::atomic<bool>* cancel_;
    std::size_t best_;                          // as many as are wanted, the best first
    bool onlyBest_ = false;                     // fewer than match
    std::vector<SearchRun::Ranked> bestSoFar_;  // when only they are wanted
    std::array<bool, kBlock> measured_{};       // per article of the block: its nearness is wanted
    std::array<std::uint32_t, kBlock> slots_{}; // per article of the block: where its next place goes
    std::vector<const QueryPart*> wanted_;
    std::vector<const QueryPart*> excluded_;
    bool withPositions_ = false;

    std::vector<std::uint32_t>& count_; // per article, of the part being read
    std::vector<bool>& inCaption_;
    std::vector<std::uint32_t>& touched_;

    std::vector<std::uint32_t>& matched_; // per article: how many parts in a row it holds
    std::vector<float>& score_;
    std::vector<std::uint32_t>& captionParts_;
    std::vector<std::vector<Position>>& phrases_;   // per part that is a phrase, its places
    std::vector<std::vector<std::uint32_t>> forms_; // per part that is a word, its forms
    struct Range {
        const std::uint32_t* at;
        const std::uint32_t* end;
    };
    std::vector<Range> ranges_;
};

} // namespace

std::optional<RankedMatches> rankQuery(const SearchIndex& index, const SearchQuery& query,
                                       const std::atomic<bool>* cancel, std::size_t best) {
    return Ranking(index, query, cancel, best).run();
}

void prepareRanking(std::size_t articles) {
    threadScratch(articles);
}

} // namespace zelmara
