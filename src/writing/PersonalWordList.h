#pragma once

// The user's own words for spell-checking: a UTF-8 text file, one word a line, only ever appended to.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>

namespace zelmara::spelling {

class PersonalWordList {
public:
    // Reads the list; a file that is not there is an empty list. Throws Error when it cannot be read.
    explicit PersonalWordList(std::filesystem::path file);

    const std::unordered_set<std::string>& words() const { return words_; }
    bool contains(std::string_view word) const { return words_.contains(std::string(word)); }

    // Appends the word to the file, its folder made when missing; throws Error when that fails or the
    // word is empty or holds a line break. A word already listed is not written again.
    void add(std::string_view word);

private:
    std::filesystem::path file_;
    std::unordered_set<std::string> words_;
};

} // namespace zelmara::spelling
