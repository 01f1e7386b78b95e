#include "zelmara/search/SearchQuery.h"

#include <algorithm>

namespace zelmara {
namespace {

class QueryReader {
public:
    QueryReader(std::string_view key, WordStemmer& stemmer) : key_(key), stemmer_(stemmer) {}

    SearchQuery read() {
        while (pos_ < key_.size()) {
            const char c = key_[pos_];
            if (c == '-' && pos_ + 1 < key_.size() && key_[pos_ + 1] != ' ' &&
                (pos_ == 0 || key_[pos_ - 1] == ' ')) {
                ++pos_;
                readItem(true);
            } else if (c == '"' || isWordByte(c)) {
                readItem(false);
            } else {
                ++pos_;
            }
        }
        return std::move(query_);
    }

private:
    // A phrase in quotes, or the words up to the next space, each a part of its own.
    void readItem(bool excluded) {
        if (key_[pos_] == '"') {
            const std::size_t begin = ++pos_;
            const std::size_t close = std::min(key_.find('"', begin), key_.size());
            pos_ = std::min(close + 1, key_.size());
            QueryPart part{words(begin, close, false), true, excluded};
            if (part.words.size() == 1) // a phrase of one word is that form
                part.phrase = false;
            if (!part.words.empty())
                query_.parts.push_back(std::move(part));
            return;
        }
        const std::size_t begin = pos_;
        pos_ = std::min(key_.find_first_of(" \"", pos_), key_.size());
        for (QueryWord& word : words(begin, pos_, true))
            query_.parts.push_back({{std::move(word)}, false, excluded});
    }

    std::vector<QueryWord> words(std::size_t begin, std::size_t end, bool stemmed) {
        std::vector<QueryWord> out;
        forEachWord(key_.substr(begin, end - begin), [&](std::size_t at, std::size_t length) {
            QueryWord word;
            word.form = std::string(key_.substr(begin + at, length));
            if (stemmed)
                word.stem = stemmer_.stem(word.form);
            // Still being typed: nothing follows it in the query.
            word.prefix = begin + at + length == key_.size();
            out.push_back(std::move(word));
        });
        return out;
    }

    std::string_view key_;
    WordStemmer& stemmer_;
    std::size_t pos_ = 0;
    SearchQuery query_;
};

} // namespace

bool SearchQuery::findsNothing() const {
    return std::none_of(parts.begin(), parts.end(), [](const QueryPart& part) { return !part.excluded; });
}

SearchQuery parseQuery(std::string_view key, WordStemmer& stemmer) {
    SearchQuery query = QueryReader(key, stemmer).read();
    // A word left out is left out in every form, not only in those it begins.
    for (QueryPart& part : query.parts)
        if (part.excluded)
            for (QueryWord& word : part.words)
                word.prefix = false;
    return query;
}

} // namespace zelmara
