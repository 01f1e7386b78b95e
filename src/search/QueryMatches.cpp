/*
 * Marks where a parsed query's wanted parts stand in folded text. The text is cut into words, and
 * at each word every part that is not excluded, whether a word or a phrase, is tried on the words
 * that follow. The longest part that fits is marked, and overlapping marks are joined.
 */
#include "QueryMatches.h"

#include <optional>

namespace zelmara {
namespace {

struct TextWord {
    std::string_view form;
    std::size_t begin;
    std::optional<std::string> stem; // found when first asked
};

// The stem is computed only when the query's test asks for it, and then kept, so a word tried by
// several parts is stemmed once.
bool wordMatches(const QueryWord& query, TextWord& word, WordStemmer& stemmer) {
    return query.matches(word.form, [&]() -> const std::string& {
        if (!word.stem)
            word.stem = stemmer.stem(word.form);
        return *word.stem;
    });
}

} // namespace

std::vector<TextMatch> findQueryMatches(const SearchQuery& query, std::string_view folded,
                                        WordStemmer& stemmer) {
    std::vector<TextWord> words;
    forEachWord(folded, [&](std::size_t at, std::size_t length) {
        words.push_back({folded.substr(at, length), at, std::nullopt});
    });
    std::vector<TextMatch> matches;
    const auto mark = [&](std::size_t begin, std::size_t end) {
        // A stretch that begins inside the last one extends it, as when a phrase covers words 3 to
        // 5 and word 4 then matches alone.
        if (!matches.empty() && begin <= matches.back().end)
            matches.back().end = std::max(matches.back().end, end);
        else
            matches.push_back({begin, end});
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::size_t longest = 0; // words marked from here: a phrase may take several
        for (const QueryPart& part : query.parts) {
            // Only a part longer than the one already found can widen the mark, and a part must
            // fit in the words that remain.
            if (part.excluded || part.words.size() <= longest || i + part.words.size() > words.size())
                continue;
            bool whole = true;
            for (std::size_t w = 0; w < part.words.size() && whole; ++w)
                whole = wordMatches(part.words[w], words[i + w], stemmer);
            if (whole)
                longest = part.words.size();
        }
        if (longest > 0) {
            const TextWord& last = words[i + longest - 1];
            mark(words[i].begin, last.begin + last.form.size());
        }
    }
    return matches;
}

std::vector<TextMatch> findKeyMatches(std::string_view key, std::string_view folded) {
    WordStemmer stemmer;
    return findQueryMatches(parseQuery(key, stemmer), folded, stemmer);
}

} // namespace zelmara
