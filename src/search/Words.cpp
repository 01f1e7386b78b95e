#include "zelmara/search/Words.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/search/TextFolding.h"

#include <libstemmer.h>

#include <array>
#include <new>

namespace zelmara {
namespace {

// The stemmer reads KOI8-R, a one-byte code page, so a folded windows-1251 word goes over and back
// byte for byte. Small Russian letters а..я in KOI8-R order.
constexpr std::string_view kKoi8Small = "\xC1\xC2\xD7\xC7\xC4\xC5\xD6\xDA\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0"
                                        "\xD2\xD3\xD4\xD5\xC6\xC8\xC3\xDE\xDB\xDD\xDF\xD9\xD8\xDC\xC0\xD1";
constexpr unsigned char kSmallA = 0xE0; // "а" in windows-1251

std::array<unsigned char, 256> makeKoi8ToCp1251() {
    std::array<unsigned char, 256> table{};
    for (std::size_t i = 0; i < kKoi8Small.size(); ++i)
        table[static_cast<unsigned char>(kKoi8Small[i])] = static_cast<unsigned char>(kSmallA + i);
    return table;
}

const std::array<unsigned char, 256> kKoi8ToCp1251 = makeKoi8ToCp1251();

std::array<bool, 256> makeWordBytes() {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const char folded = foldByte(static_cast<char>(c));
        // A letter has a capital of its own in the code page; digits are words too.
        table[static_cast<unsigned char>(folded)] =
            (folded >= '0' && folded <= '9') || upperCase1251(folded) != folded;
    }
    return table;
}

const std::array<bool, 256> kWordBytes = makeWordBytes();

bool isRussian(std::string_view word) {
    for (const char c : word)
        if (static_cast<unsigned char>(c) < kSmallA)
            return false;
    return true;
}

} // namespace

bool isWordByte(char c) {
    return kWordBytes[static_cast<unsigned char>(c)];
}

WordStemmer::WordStemmer() : stemmer_(sb_stemmer_new("russian", "KOI8_R")) {
    if (!stemmer_)
        throw std::bad_alloc(); // the stemmer fails only for want of memory
}

WordStemmer::~WordStemmer() {
    sb_stemmer_delete(stemmer_);
}

std::string WordStemmer::stem(std::string_view word) {
    if (word.empty() || !isRussian(word))
        return std::string(word);
    buffer_.resize(word.size());
    for (std::size_t i = 0; i < word.size(); ++i)
        buffer_[i] = kKoi8Small[static_cast<unsigned char>(word[i]) - kSmallA];
    const sb_symbol* stemmed = sb_stemmer_stem(stemmer_, reinterpret_cast<const sb_symbol*>(buffer_.data()),
                                               static_cast<int>(buffer_.size()));
    if (!stemmed)
        throw std::bad_alloc(); // the stemmer fails only for want of memory
    std::string out(static_cast<std::size_t>(sb_stemmer_length(stemmer_)), '\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(kKoi8ToCp1251[stemmed[i]]);
    return out;
}

} // namespace zelmara
