#include "QueryRanking.h"

#include "NumberCoding.h"

#include <algorithm>
#include <cmath>

namespace zelmara {
namespace {

// BM25's usual weights: how soon more occurrences stop counting, and how much length counts.
constexpr double kSaturation = 1.2;
constexpr double kLengthWeight = 0.75;
// What words side by side add to the score, falling with the gap between them.
constexpr double kNearness = 1.5;
// Articles decoded between looks at the cancel flag.
constexpr std::size_t kCancelStride = 1 << 14;

struct Position {
    std::uint32_t article;
    std::uint32_t at;
    auto operator<=>(const Position&) const = default;
};

// Calls onArticle(article, count, inCaption) for each article holding the form, and with
// `positions`, onPosition(article, position) for each of its places.
template <typename OnArticle, typename OnPosition>
void readTerm(const SearchIndex::Term& term, bool positions, OnArticle&& onArticle, OnPosition&& onPosition) {
    const std::uint8_t* a = term.articles.data();
    const std::uint8_t* p = term.positions.data();
    std::uint32_t article = 0;
    for (std::uint32_t i = 0; i < term.articleCount; ++i) {
        article += takeNumber(a);
        const std::uint32_t packed = takeNumber(a);
        const std::uint32_t count = packed >> 1;
        onArticle(article, count, (packed & 1) != 0);
        if (positions) {
            std::uint32_t at = 0;
            for (std::uint32_t j = 0; j < count; ++j) {
                at += takeNumber(p);
                onPosition(article, at);
            }
        }
    }
}

// Per-article working arrays, kept from one query to the next on the same thread: fresh ones would be
// fresh pages every time, and on some machines their page faults cost more than the query itself.
struct Scratch {
    std::vector<std::uint32_t> count;
    std::vector<bool> inCaption;
    std::vector<std::uint32_t> touched;
    std::vector<std::uint32_t> matched;
    std::vector<float> score;
    std::vector<std::uint32_t> captionParts;
};

Scratch& threadScratch(std::size_t articles) {
    thread_local Scratch scratch;
    scratch.count.assign(articles, 0);
    scratch.inCaption.assign(articles, false);
    scratch.touched.clear();
    scratch.matched.assign(articles, 0);
    scratch.score.assign(articles, 0);
    scratch.captionParts.assign(articles, 0);
    return scratch;
}

class Ranking {
public:
    Ranking(const SearchIndex& index, const SearchQuery& query, const std::atomic<bool>* cancel)
        : Ranking(index, query, cancel, threadScratch(index.articleCount())) {}
    Ranking(const SearchIndex& index, const SearchQuery& query, const std::atomic<bool>* cancel,
            Scratch& scratch)
        : index_(index), cancel_(cancel), count_(scratch.count), inCaption_(scratch.inCaption),
          touched_(scratch.touched), matched_(scratch.matched), score_(scratch.score),
          captionParts_(scratch.captionParts) {
        for (const QueryPart& part : query.parts)
            (part.excluded ? excluded_ : wanted_).push_back(&part);
        withPositions_ = wanted_.size() > 1;
        positions_.resize(wanted_.size());
    }

    std::optional<std::vector<SearchRun::Ranked>> run() {
        for (std::size_t j = 0; j < wanted_.size(); ++j)
            if (!findPart(*wanted_[j], j))
                return std::nullopt;
        for (const QueryPart* part : excluded_)
            if (!findPart(*part, kExcluded))
                return std::nullopt;
        std::vector<SearchRun::Ranked> ranked;
        const auto parts = static_cast<std::uint32_t>(wanted_.size());
        // Sized at once: grown by doubling it would take fresh pages several times over.
        ranked.reserve(static_cast<std::size_t>(std::count(matched_.begin(), matched_.end(), parts)));
        std::vector<std::size_t> cursors(wanted_.size(), 0);
        for (std::uint32_t a = 0; a < index_.articleCount(); ++a) {
            if (matched_[a] != parts || !index_.isCurrent(a))
                continue;
            double score = score_[a];
            if (withPositions_)
                score += nearness(a, cursors);
            const IndexedArticle& article = index_.article(a);
            ranked.push_back({{a, captionParts_[a] == parts},
                              static_cast<float>(score),
                              static_cast<std::uint32_t>(article.tree) << 31 |
                                  static_cast<std::uint32_t>(article.absoluteIndex)});
        }
        return ranked;
    }

private:
    static constexpr std::size_t kExcluded = SIZE_MAX;

    bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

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

    // Counts the part's occurrences per article into count_ and inCaption_, listing each article in
    // touched_ once, and with `positions` the places of each in `out`, in order.
    bool readWord(const QueryWord& word, bool positions, std::vector<Position>* out) {
        const std::vector<std::uint32_t> forms = formsOf(word);
        for (const std::uint32_t form : forms) {
            if (cancelled())
                return false;
            readTerm(
                index_.term(form), positions,
                [this](std::uint32_t article, std::uint32_t count, bool inCaption) {
                    if (count_[article] == 0)
                        touched_.push_back(article);
                    count_[article] += count;
                    inCaption_[article] = inCaption_[article] || inCaption;
                },
                [out](std::uint32_t article, std::uint32_t at) {
                    out->push_back({article, at});
                });
        }
        if (out && forms.size() > 1)
            std::sort(out->begin(), out->end());
        return true;
    }

    // A phrase: the places where its first word stands with each next word right after it.
    bool readPhrase(const QueryPart& part, std::vector<Position>& out) {
        std::vector<std::vector<Position>> words(part.words.size());
        for (std::size_t i = 0; i < part.words.size(); ++i) {
            if (!readWord(part.words[i], true, &words[i]))
                return false;
            clearCounts();
        }
        for (std::size_t n = 0; n < words[0].size(); ++n) {
            if (n % kCancelStride == 0 && cancelled())
                return false;
            const Position start = words[0][n];
            bool whole = true;
            for (std::size_t i = 1; i < words.size() && whole; ++i)
                whole = std::binary_search(words[i].begin(), words[i].end(),
                                           Position{start.article, start.at + static_cast<std::uint32_t>(i)});
            if (!whole)
                continue;
            out.push_back(start);
            if (count_[start.article] == 0)
                touched_.push_back(start.article);
            ++count_[start.article];
            const std::uint32_t lastWord = start.at + static_cast<std::uint32_t>(words.size()) - 1;
            inCaption_[start.article] =
                inCaption_[start.article] || lastWord < index_.captionWordCount(start.article);
        }
        return true;
    }

    bool findPart(const QueryPart& part, std::size_t j) {
        std::vector<Position> scratch;
        std::vector<Position>* positions = j == kExcluded ? &scratch : &positions_[j];
        const bool read = part.phrase ? readPhrase(part, *positions)
                                      : readWord(part.words[0], withPositions_ && j != kExcluded, positions);
        if (!read)
            return false;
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

    // The closest the parts come together in article `a`: the narrowest stretch holding one place of
    // each. Articles come in increasing order, so each part's cursor only moves on.
    double nearness(std::uint32_t a, std::vector<std::size_t>& cursors) {
        std::vector<Range>& ranges = ranges_;
        ranges.clear();
        for (std::size_t j = 0; j < positions_.size(); ++j) {
            const std::vector<Position>& list = positions_[j];
            std::size_t& c = cursors[j];
            while (c < list.size() && list[c].article < a)
                ++c;
            std::size_t end = c;
            while (end < list.size() && list[end].article == a)
                ++end;
            ranges.push_back({list.data() + c, list.data() + end});
        }
        std::uint32_t best = UINT32_MAX;
        for (;;) {
            std::uint32_t low = UINT32_MAX, high = 0;
            Range* lowest = nullptr;
            for (Range& r : ranges) {
                if (r.at == r.end)
                    return best == UINT32_MAX ? 0 : kNearness / std::max<std::uint32_t>(1, best);
                if (r.at->at < low) {
                    low = r.at->at;
                    lowest = &r;
                }
                high = std::max(high, r.at->at);
            }
            best = std::min(best, high - low);
            ++lowest->at;
        }
    }

    const SearchIndex& index_;
    const std::atomic<bool>* cancel_;
    std::vector<const QueryPart*> wanted_;
    std::vector<const QueryPart*> excluded_;
    bool withPositions_ = false;

    std::vector<std::uint32_t>& count_; // per article, of the part being read
    std::vector<bool>& inCaption_;
    std::vector<std::uint32_t>& touched_;

    std::vector<std::uint32_t>& matched_; // per article: how many parts in a row it holds
    std::vector<float>& score_;
    std::vector<std::uint32_t>& captionParts_;
    std::vector<std::vector<Position>> positions_; // per part
    struct Range {
        const Position* at;
        const Position* end;
    };
    std::vector<Range> ranges_;
};

} // namespace

std::optional<std::vector<SearchRun::Ranked>> rankQuery(const SearchIndex& index, const SearchQuery& query,
                                                        const std::atomic<bool>* cancel) {
    return Ranking(index, query, cancel).run();
}

void prepareRanking(std::size_t articles) {
    threadScratch(articles);
}

} // namespace zelmara
