#pragma once

// Spell-checking of article words against the installed Hunspell dictionaries: the Russian one, and the
// English one when it is there. Cyrillic words go to the first, Latin ones to the second; a word of
// letters that no loaded dictionary covers is never called wrong. "ё" and "е" are taken for each other
// when the dictionary knows only the other spelling. Words are UTF-8 throughout.
//
// Safe to use from two threads at once (a check on a worker, the context menu's suggestions on the
// window's thread): each word is looked up under a lock of its own, so neither waits for a whole check.

#include "zelmara/writing/TextWords.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zelmara {

namespace spelling {
class Dictionary;
class PersonalWordList;
} // namespace spelling

inline constexpr const char* kSystemDictionaryFolder = "/usr/share/hunspell";

// What the toolbar says when spell-checking cannot be switched on.
inline constexpr std::string_view kNoRussianDictionary = "Русский словарь не установлен (пакет hunspell-ru)";

class SpellChecker {
public:
    // Loads "ru_RU" (or another "ru_*") and "en_US" (or another "en_*") from `dictionaryFolder`, leaving
    // out one that is missing or unreadable, and the personal word list at `personalWordList`, which need
    // not exist yet. Throws Error only when the personal list is there but cannot be read.
    explicit SpellChecker(std::filesystem::path personalWordList,
                          const std::filesystem::path& dictionaryFolder = kSystemDictionaryFolder);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    bool hasRussian() const;
    bool hasEnglish() const;

    // Whether the word is spelt right as far as the checker can tell: a dictionary, the personal list
    // or this session's ignored words know it.
    bool isKnown(std::string_view word);
    // The dictionaries' corrections of a word, best first, at most `limit`.
    std::vector<std::string> suggestions(std::string_view word, std::size_t limit = 8);
    // "Добавить в словарь": known from now on and in every later session. Throws Error when the
    // personal list cannot be written.
    void addWord(std::string_view word);
    // "Пропустить": known until the checker is destroyed.
    void ignoreWord(std::string_view word);

    // The words of an article's source (windows-1251) to underline, in text order. A stop request ends
    // the check early with the words found so far.
    std::vector<TextWord> unknownWords(std::string_view html, std::stop_token stop = {});

private:
    bool isKnownLocked(const std::string& word);
    bool spelledRight(const std::string& word);
    std::vector<spelling::Dictionary*> dictionariesFor(std::string_view word) const;

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<spelling::Dictionary>> dictionaries_;
    std::unique_ptr<spelling::PersonalWordList> personal_;
    std::unordered_set<std::string> ignored_;
    std::unordered_map<std::string, bool> known_; // words already looked up
};

} // namespace zelmara
