#pragma once

// One Hunspell dictionary, spoken to in UTF-8 whatever encoding its files use.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace zelmara::spelling {

enum class Script { Cyrillic, Latin };

class Dictionary {
public:
    // The dictionary of `dicFile` and the ".aff" beside it, or nothing when either cannot be read or
    // the encoding they name is unknown here.
    static std::unique_ptr<Dictionary> open(const std::filesystem::path& dicFile, Script script);
    ~Dictionary();
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    Script script() const { return script_; }
    // A word the dictionary's encoding lacks is not known to it and gets no suggestions.
    bool spell(std::string_view word);
    std::vector<std::string> suggest(std::string_view word);
    void add(std::string_view word); // for this session, as if it were in the dictionary

private:
    class Recoder;
    Dictionary(std::unique_ptr<Hunspell> hunspell, std::unique_ptr<Recoder> toDictionary,
               std::unique_ptr<Recoder> fromDictionary, Script script);
    bool encode(std::string_view word, std::string& out);

    std::unique_ptr<Hunspell> hunspell_;
    std::unique_ptr<Recoder> toDictionary_; // none for UTF-8 dictionaries
    std::unique_ptr<Recoder> fromDictionary_;
    Script script_;
    std::string encoded_;
};

} // namespace zelmara::spelling
