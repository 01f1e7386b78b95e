#pragma once

// A query as the book search reads it. Words are found in any of their forms; a word still being
// typed (the last one, with nothing after it) also as the start of a longer word. Words in double
// quotes are a phrase: those very words, in that order, side by side. A word or phrase right after
// "-" leaves out the articles that hold it. An article is found when it holds every word and phrase.

#include "zelmara/search/Words.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

struct QueryWord {
    std::string form;    // folded
    std::string stem;    // empty in a phrase, which asks for the form itself
    bool prefix = false; // still being typed: any word that begins with the form matches too

    // Whether a folded word of a text is this word; `stemOf` gives the word's stem when asked. Forms
    // match when their stems are the same, or when one form is the other's stem: the stemmer takes
    // "ов" from "остров" as from "островов", so "остров" and "острова" meet only that way.
    template <typename StemOf> bool matches(std::string_view word, StemOf&& stemOf) const {
        if (word.starts_with(form))
            return prefix || word.size() == form.size() ||
                   (!stem.empty() && (stemOf() == stem || stemOf() == form));
        // A stem is what is left of a word when its ending goes, so it starts every form.
        return !stem.empty() && word.starts_with(stem) && (word.size() == stem.size() || stemOf() == stem);
    }
};

struct QueryPart {
    std::vector<QueryWord> words; // one word, or a phrase's words in order
    bool phrase = false;
    bool excluded = false;
};

struct SearchQuery {
    std::vector<QueryPart> parts;

    // Nothing to look for: no words, or only words to leave out.
    bool findsNothing() const;
};

// Reads `key` as searchKey() makes it.
SearchQuery parseQuery(std::string_view key, WordStemmer& stemmer);

} // namespace zelmara
