/*
 * Builds the byte fold table once at static initialisation, and applies it three ways: foldInPlace
 * rewrites a string's tail, searchKey folds a query and squeezes its runs of space, and
 * appendCollapsedText copies bytes unfolded but turns every byte that folds to a space into at
 * most one space between visible bytes.
 */
#include "zelmara/search/TextFolding.h"

#include "zelmara/data/Cp1251.h"

namespace zelmara {
namespace {

constexpr unsigned char kCapitalYo = 0xA8;
constexpr unsigned char kSmallYo = 0xB8;
constexpr unsigned char kSmallYe = 0xE5;
constexpr unsigned char kNoBreakSpace = 0xA0;

std::array<char, 256> makeFoldTable() {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<char>(c);
    // The code page's own case pairs, Latin and Cyrillic: every capital goes to its small letter.
    for (int c = 0; c < 256; ++c) {
        const auto upper = static_cast<unsigned char>(upperCase1251(static_cast<char>(c)));
        if (upper != c)
            table[upper] = static_cast<char>(c);
    }
    // This comes after the case loop, which maps capital yo to small yo. Both yo letters now fold
    // to small ye.
    table[kCapitalYo] = static_cast<char>(kSmallYe);
    table[kSmallYo] = static_cast<char>(kSmallYe);
    for (int c = 0; c < 32; ++c)
        table[c] = ' ';
    table[kNoBreakSpace] = ' ';
    return table;
}

bool isSpaceLike(char c) {
    return foldByte(c) == ' ';
}

} // namespace

const std::array<char, 256> detail::kFoldTable = makeFoldTable();

void foldInPlace(std::string& text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i)
        text[i] = foldByte(text[i]);
}

std::string searchKey(std::string_view query) {
    std::string key;
    key.reserve(query.size());
    for (const char c : query) {
        const char folded = foldByte(c);
        // A space is kept only when the key does not already end in one, so "a \t b" gives "a b".
        // One leading space and one trailing space can still remain.
        if (folded != ' ' || key.empty() || key.back() != ' ')
            key += folded;
    }
    if (key.find_first_not_of(' ') == std::string::npos)
        key.clear();
    return key;
}

std::size_t appendCollapsedText(std::string_view text, std::string& out) {
    const std::size_t start = out.size();
    bool pendingSpace = false;
    for (const char c : text) {
        if (isSpaceLike(c)) {
            pendingSpace = true;
            continue;
        }
        // A space is written only between two visible bytes appended by this call. Leading spaces
        // find nothing appended yet, and a trailing run is never flushed.
        if (pendingSpace && out.size() > start)
            out += ' ';
        pendingSpace = false;
        out += c;
    }
    return out.size() - start;
}

} // namespace zelmara
