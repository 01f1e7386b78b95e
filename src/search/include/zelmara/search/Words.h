#pragma once

// Words as the book search sees them in folded windows-1251 text (see TextFolding.h): runs of letters
// of either alphabet and digits; everything else (spaces, punctuation, hyphens) stands between words.
// Each word has its Snowball stem, so every form of a Russian word finds the others.

#include <cstddef>
#include <string>
#include <string_view>

struct sb_stemmer;

namespace zelmara {

// True for a folded byte that belongs to a word.
bool isWordByte(char c);

// Calls `onWord(begin, length)` for each word of folded `text`, left to right.
template <typename OnWord> void forEachWord(std::string_view text, OnWord&& onWord) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !isWordByte(text[i]))
            ++i;
        const std::size_t begin = i;
        while (i < text.size() && isWordByte(text[i]))
            ++i;
        if (i > begin)
            onWord(begin, i - begin);
    }
}

// The Russian stemmer, for folded words. Not shared between threads: each holds its own.
class WordStemmer {
public:
    WordStemmer();
    ~WordStemmer();
    WordStemmer(const WordStemmer&) = delete;
    WordStemmer& operator=(const WordStemmer&) = delete;

    // The stem of a folded word; words with letters other than Russian ones are their own stem.
    std::string stem(std::string_view word);

private:
    sb_stemmer* stemmer_;
    std::string buffer_;
};

} // namespace zelmara
