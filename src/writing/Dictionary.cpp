/*
 * Spell checking through Hunspell for dictionaries in UTF-8 or an 8-bit encoding. open finds the
 * affix file beside the word list, asks Hunspell for the dictionary's encoding and, unless it is
 * UTF-8, opens a pair of iconv converters, one for each direction. Every query takes a UTF-8 word,
 * encodes it into the shared buffer encoded_ and passes it to Hunspell. Suggestions are converted
 * back to UTF-8.
 */
#include "Dictionary.h"

#include <hunspell.hxx>
#include <iconv.h>

#include <fstream>
#include <optional>

namespace zelmara::spelling {

// Converts between UTF-8 and an 8-bit dictionary's encoding ("KOI8-R", "microsoft-cp1251").
class Dictionary::Recoder {
public:
    static std::unique_ptr<Recoder> open(const std::string& to, const std::string& from) {
        const iconv_t handle = iconv_open(to.c_str(), from.c_str());
        if (handle == reinterpret_cast<iconv_t>(-1))
            return nullptr;
        return std::unique_ptr<Recoder>(new Recoder(handle));
    }
    ~Recoder() { iconv_close(handle_); }
    Recoder(const Recoder&) = delete;
    Recoder& operator=(const Recoder&) = delete;

    // False when the text holds a character the target lacks.
    bool convert(std::string_view text, std::string& out) {
        // Resets the converter's shift state, so a call that failed before leaves nothing behind.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        // Four output bytes per input byte, plus four, covers the growth from 8-bit to UTF-8. For
        // example, 3 input bytes get a 16-byte buffer.
        out.resize(text.size() * 4 + 4);
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        char* next = out.data();
        std::size_t outLeft = out.size();
        // Fails on a character the target encoding cannot hold; `out` is then left at its
        // oversized length.
        if (iconv(handle_, &in, &inLeft, &next, &outLeft) == static_cast<std::size_t>(-1))
            return false;
        // Trims the buffer to the bytes iconv actually wrote.
        out.resize(out.size() - outLeft);
        return true;
    }

private:
    explicit Recoder(iconv_t handle) : handle_(handle) {}
    iconv_t handle_;
};

namespace {

// Hunspell names some encodings its own way.
std::string iconvName(std::string name) {
    // The 10 characters cut are "microsoft-", so "microsoft-cp1251" becomes "cp1251".
    if (name.starts_with("microsoft-"))
        name = name.substr(10);
    return name;
}

bool isUtf8(const std::string& name) {
    return name == "UTF-8" || name == "utf-8" || name == "UTF8" || name == "utf8";
}

bool readable(const std::filesystem::path& file) {
    return std::ifstream(file).good();
}

} // namespace

std::unique_ptr<Dictionary> Dictionary::open(const std::filesystem::path& dicFile, Script script) {
    std::filesystem::path affFile = dicFile;
    // The affix file is the word list's path with ".aff" in place of its extension: "ru.dic" gives
    // "ru.aff".
    affFile.replace_extension(".aff");
    if (!readable(dicFile) || !readable(affFile))
        return nullptr;
    try {
        auto hunspell = std::make_unique<Hunspell>(affFile.c_str(), dicFile.c_str());
        const std::string encoding = hunspell->get_dict_encoding();
        std::unique_ptr<Recoder> to, from;
        // UTF-8 dictionaries keep both converters null, and encode and suggest then pass bytes
        // through unchanged.
        if (!isUtf8(encoding)) {
            to = Recoder::open(iconvName(encoding), "UTF-8");
            from = Recoder::open("UTF-8", iconvName(encoding));
            // A dictionary is opened only when both directions can be converted.
            if (!to || !from)
                return nullptr;
        }
        return std::unique_ptr<Dictionary>(
            new Dictionary(std::move(hunspell), std::move(to), std::move(from), script));
    } catch (...) {
        return nullptr; // a dictionary the library cannot take is as good as none
    }
}

Dictionary::Dictionary(std::unique_ptr<Hunspell> hunspell, std::unique_ptr<Recoder> toDictionary,
                       std::unique_ptr<Recoder> fromDictionary, Script script)
    : hunspell_(std::move(hunspell)), toDictionary_(std::move(toDictionary)),
      fromDictionary_(std::move(fromDictionary)), script_(script) {}

Dictionary::~Dictionary() = default;

bool Dictionary::encode(std::string_view word, std::string& out) {
    if (!toDictionary_) {
        out.assign(word);
        return true;
    }
    return toDictionary_->convert(word, out);
}

bool Dictionary::spell(std::string_view word) {
    // A word the dictionary's encoding cannot spell counts as misspelt.
    return encode(word, encoded_) && hunspell_->spell(encoded_);
}

std::vector<std::string> Dictionary::suggest(std::string_view word) {
    if (!encode(word, encoded_))
        return {};
    std::vector<std::string> suggestions = hunspell_->suggest(encoded_);
    if (fromDictionary_) {
        std::string utf8;
        for (std::string& suggestion : suggestions) {
            // A suggestion that fails to convert stays as Hunspell gave it.
            if (fromDictionary_->convert(suggestion, utf8))
                suggestion = utf8;
        }
    }
    return suggestions;
}

void Dictionary::add(std::string_view word) {
    // A word that cannot be encoded is not added.
    if (encode(word, encoded_))
        hunspell_->add(encoded_);
}

} // namespace zelmara::spelling
