/*
 * Checks words against a Russian and an English Hunspell dictionary, found in one folder, plus the
 * user's personal word list. Each word goes to the dictionaries of the script its letters use. A
 * word spelled with "е" for "ё", or the reverse, is also tried in that form. Verdicts are cached
 * in known_ until a word is added. The public methods take mutex_, and isKnownLocked expects the
 * caller to hold it already.
 */
#include "zelmara/writing/SpellChecker.h"

#include "Dictionary.h"
#include "PersonalWordList.h"

#include <algorithm>
#include <optional>

namespace zelmara {
namespace {

using spelling::Dictionary;
using spelling::Script;

// The dictionary file of a language: the usual country's first, then any other.
std::optional<std::filesystem::path> findDictionary(const std::filesystem::path& folder,
                                                    std::string_view language, std::string_view usual) {
    // The error_code forms keep a missing or unreadable folder from throwing. It simply gives no
    // dictionary.
    std::error_code ec;
    const std::filesystem::path preferred = folder / (std::string(usual) + ".dic");
    if (std::filesystem::is_regular_file(preferred, ec))
        return preferred;
    std::vector<std::filesystem::path> others;
    // An error while listing the folder ends the loop quietly with what was found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Accepts "ru.dic" or any "ru_….dic". For example, with "ru_UA.dic" and "ru_BY.dic" but no
        // "ru_RU.dic", sorting picks "ru_BY.dic", whatever order the directory listed them in.
        if (it->path().extension() == ".dic" &&
            (name == std::string(language) + ".dic" || name.starts_with(std::string(language) + "_")))
            others.push_back(it->path());
    }
    std::sort(others.begin(), others.end());
    if (others.empty())
        return std::nullopt;
    return others.front();
}

struct Letters {
    bool cyrillic = false;
    bool latin = false;
};

// Continuation bytes (0x80–0xBF) match neither test, so only ASCII letters and lead bytes count.
// Letters of other scripts set neither flag.
Letters lettersOf(std::string_view utf8) {
    Letters letters;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0xC3 || c == 0xC4 || c == 0xC5)
            letters.latin = true; // ASCII, or a lead byte of U+00C0..U+017F
        else if (c == 0xD0 || c == 0xD1 || c == 0xD2 || c == 0xD3)
            letters.cyrillic = true; // a lead byte of U+0400..U+04FF
    }
    return letters;
}

// Each of these is two bytes in UTF-8, which withLetter relies on.
constexpr std::string_view kSmallYo = "ё", kCapitalYo = "Ё", kSmallYe = "е", kCapitalYe = "Е";

// Replaces the two-byte letter at `at` by another two-byte letter.
std::string withLetter(std::string word, std::size_t at, std::string_view letter) {
    word.replace(at, 2, letter);
    return word;
}

// The spellings of a word with "ё" and "е" swapped that a dictionary may hold instead: every "ё" made
// "е", or one "е" made "ё" (a word rarely has two).
std::vector<std::string> yoVariants(const std::string& word) {
    std::vector<std::string> variants;
    std::string allYe = word;
    bool hadYo = false;
    // Walks byte by byte. A lead byte never equals a continuation byte, so a match always starts
    // at a character.
    for (std::size_t at = 0; at + 1 < allYe.size(); ++at) {
        const std::string_view letter = std::string_view(allYe).substr(at, 2);
        if (letter == kSmallYo || letter == kCapitalYo) {
            // Two bytes replace two, so the length and the positions still to scan stay the same.
            allYe = withLetter(allYe, at, letter == kSmallYo ? kSmallYe : kCapitalYe);
            hadYo = true;
        }
    }
    // When the word has any "ё", only the form with every "ё" made "е" is tried.
    if (hadYo) {
        variants.push_back(std::move(allYe));
        return variants;
    }
    // Each variant changes exactly one "е". For example, "береза" gives "бёреза" and "берёза". A
    // word with more than six "е" gets variants only for its first six.
    constexpr std::size_t kMostTried = 6;
    for (std::size_t at = 0; at + 1 < word.size() && variants.size() < kMostTried; ++at) {
        const std::string_view letter = std::string_view(word).substr(at, 2);
        if (letter == kSmallYe || letter == kCapitalYe)
            variants.push_back(withLetter(word, at, letter == kSmallYe ? kSmallYo : kCapitalYo));
    }
    return variants;
}

} // namespace

SpellChecker::SpellChecker(std::filesystem::path personalWordList,
                           const std::filesystem::path& dictionaryFolder)
    : personal_(std::make_unique<spelling::PersonalWordList>(std::move(personalWordList))) {
    // Russian is opened before English, and this order of dictionaries_ is the order in which
    // suggestions are gathered.
    if (const auto russian = findDictionary(dictionaryFolder, "ru", "ru_RU")) {
        if (auto dictionary = Dictionary::open(*russian, Script::Cyrillic))
            dictionaries_.push_back(std::move(dictionary));
    }
    if (const auto english = findDictionary(dictionaryFolder, "en", "en_US")) {
        if (auto dictionary = Dictionary::open(*english, Script::Latin))
            dictionaries_.push_back(std::move(dictionary));
    }
    // The personal words join the dictionaries, so they take their letter cases and come as suggestions.
    for (const std::string& word : personal_->words()) {
        for (auto& dictionary : dictionaries_)
            dictionary->add(word);
    }
}

SpellChecker::~SpellChecker() = default;

bool SpellChecker::hasRussian() const {
    return std::any_of(dictionaries_.begin(), dictionaries_.end(),
                       [](const auto& d) { return d->script() == Script::Cyrillic; });
}

bool SpellChecker::hasEnglish() const {
    return std::any_of(dictionaries_.begin(), dictionaries_.end(),
                       [](const auto& d) { return d->script() == Script::Latin; });
}

// Cyrillic words to the Russian dictionary, Latin ones to the English; a word of both to either, as a
// Latin "о" typed among Cyrillic letters is a typing error of its own.
std::vector<Dictionary*> SpellChecker::dictionariesFor(std::string_view word) const {
    // A word with neither Latin nor Cyrillic letters, such as a number, gets an empty list.
    const Letters letters = lettersOf(word);
    std::vector<Dictionary*> chosen;
    for (const auto& dictionary : dictionaries_) {
        const bool covers = dictionary->script() == Script::Cyrillic ? letters.cyrillic : letters.latin;
        if (covers)
            chosen.push_back(dictionary.get());
    }
    return chosen;
}

bool SpellChecker::spelledRight(const std::string& word) {
    // The personal list matches exact bytes. Other letter cases are left to the dictionaries it
    // was added to.
    if (personal_->contains(word))
        return true;
    const std::vector<Dictionary*> dictionaries = dictionariesFor(word);
    if (dictionaries.empty())
        return true; // no dictionary can tell
    for (Dictionary* dictionary : dictionaries) {
        if (dictionary->spell(word))
            return true;
    }
    // The "ё"/"е" variants are tried only after the word as written has failed in every chosen
    // dictionary.
    for (const std::string& variant : yoVariants(word)) {
        for (Dictionary* dictionary : dictionaries) {
            if (dictionary->spell(variant))
                return true;
        }
    }
    return false;
}

bool SpellChecker::isKnownLocked(const std::string& word) {
    // Ignored words are not cached. They stay known for as long as they sit in ignored_.
    if (ignored_.contains(word))
        return true;
    if (const auto found = known_.find(word); found != known_.end())
        return found->second;
    const bool known = spelledRight(word);
    // False verdicts are cached as well, and only addWord clears the cache.
    known_.emplace(word, known);
    return known;
}

bool SpellChecker::isKnown(std::string_view word) {
    const std::lock_guard lock(mutex_);
    return isKnownLocked(std::string(word));
}

std::vector<std::string> SpellChecker::suggestions(std::string_view word, std::size_t limit) {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> all;
    for (Dictionary* dictionary : dictionariesFor(word)) {
        for (std::string& suggestion : dictionary->suggest(word)) {
            // Suggestions are kept without repeats across dictionaries, Russian first. The limit
            // counts across all of them, though every chosen dictionary is still asked.
            if (all.size() < limit && std::find(all.begin(), all.end(), suggestion) == all.end())
                all.push_back(std::move(suggestion));
        }
    }
    return all;
}

void SpellChecker::addWord(std::string_view word) {
    const std::lock_guard lock(mutex_);
    // If the word is refused or the file write throws, the dictionaries and the cache are left
    // untouched.
    personal_->add(word);
    for (auto& dictionary : dictionaries_)
        dictionary->add(word);
    known_.clear(); // the word's other letter cases may be known now too
}

void SpellChecker::ignoreWord(std::string_view word) {
    const std::lock_guard lock(mutex_);
    // Only inserted into memory. Nothing here writes ignored words to the personal list file.
    ignored_.insert(std::string(word));
}

std::vector<TextWord> SpellChecker::unknownWords(std::string_view html, std::stop_token stop) {
    std::vector<TextWord> unknown;
    forEachVisibleWord(html, [&](const TextWord& word) {
        // The callback returns false once a stop is requested, and no lock is taken for that word.
        if (stop.stop_requested())
            return false;
        // The lock is held per word rather than for the whole text, so addWord or suggestions from
        // another thread can run between words.
        const std::lock_guard lock(mutex_);
        if (!isKnownLocked(word.text))
            unknown.push_back(word);
        return true;
    });
    return unknown;
}

} // namespace zelmara
