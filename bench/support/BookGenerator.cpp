/*
 * Builds seeded, repeatable books for the benchmarks. One Writer draws every caption and HTML text
 * from a fixed word list. fill() places those articles into a forest of roots and branches.
 * generateBook runs fill() on both trees with the same Writer, so what the second tree gets
 * depends on the draws already made for the first. generateBookBytes and writeLargeBook hand the
 * finished trees to the data-file writer, while malformedBookWithoutCaptions assembles its text
 * directly.
 */
#include "BookGenerator.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/data/DataFileWriter.h"

#include <algorithm>
#include <array>
#include <random>
#include <string_view>
#include <vector>

namespace zelmara::bench {

namespace {

// Russian words in windows-1251, so texts and captions use the upper half of the code page.
constexpr std::array<std::string_view, 16> kWords = {
    "\xf2\xe5\xeb\xee",                 // тело
    "\xf3\xec",                         // ум
    "\xe4\xee\xf8\xe0",                 // доша
    "\xe2\xe0\xf2\xe0",                 // вата
    "\xef\xe8\xf2\xf2\xe0",             // питта
    "\xea\xe0\xef\xf5\xe0",             // капха
    "\xef\xe8\xf9\xe0",                 // пища
    "\xf1\xee\xed",                     // сон
    "\xe4\xfb\xf5\xe0\xed\xe8\xe5",     // дыхание
    "\xf2\xf0\xe0\xe2\xfb",             // травы
    "\xec\xe0\xf1\xeb\xee",             // масло
    "\xe2\xee\xe4\xe0",                 // вода
    "\xee\xe3\xee\xed\xfc",             // огонь
    "\xe7\xe5\xec\xeb\xff",             // земля
    "\xe1\xe0\xeb\xe0\xed\xf1",         // баланс
    "\xf1\xe5\xe7\xee\xed\xe0\xec\xe8", // сезонами
};

// All randomness comes from one mt19937, so the same seed and the same order of calls give the
// same book.
class Writer {
public:
    explicit Writer(unsigned seed) : rng_(seed) {}

    // Returns a value in [0, n) by modulo, so n must be positive.
    unsigned pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }

    std::string caption() {
        std::string out;
        // One to four words joined by single spaces; the string is never empty, so out[0] exists.
        const unsigned words = 1 + pick(4);
        for (unsigned i = 0; i < words; ++i) {
            if (i)
                out += ' ';
            out += kWords[pick(kWords.size())];
        }
        // Only the first byte is raised to upper case.
        out[0] = upperCase1251(out[0]);
        return out;
    }

    // Sized by what the text takes in the file, where each "<" and ">" is written as four bytes.
    std::string text(int fileBytes, int linkRange) {
        // From half to one and a half times fileBytes: 400 gives a length between 200 and 600.
        const std::size_t length =
            static_cast<std::size_t>(fileBytes / 2 + static_cast<int>(pick(fileBytes + 1)));
        std::string out;
        std::size_t written = 0;
        auto add = [&](std::string_view piece, int brackets) {
            out += piece;
            // Counts the piece's bytes plus six per bracket, so "<b>" with two brackets counts 3 +
            // 12 = 15.
            written += piece.size() + 6 * static_cast<std::size_t>(brackets);
        };
        add("<p>", 2);
        // The check comes before each piece, so the text can overrun length by the last piece, its
        // space and the closing tag.
        while (written < length) {
            // Cases 0 to 3 each come up once in 40 draws; the other 36 give a plain word.
            switch (pick(40)) {
            case 0:
                add("</p>\r\n<p>", 4);
                break;
            case 1:
                add("<b>", 2);
                add(kWords[pick(kWords.size())], 0);
                add("</b>", 2);
                break;
            case 2:
                // The link names a number in [0, linkRange).
                add("<a href=\"tree" + std::to_string(pick(static_cast<unsigned>(linkRange))) + "\">", 2);
                add(kWords[pick(kWords.size())], 0);
                add("</a>", 2);
                break;
            case 3:
                add("&nbsp;&mdash;", 0);
                break;
            default:
                add(kWords[pick(kWords.size())], 0);
            }
            add(" ", 0);
        }
        add("</p>", 2);
        return out;
    }

private:
    std::mt19937 rng_;
};

void fill(ArticleTree& tree, Writer& writer, int articles, int textBytes) {
    constexpr int kMaxLevel = 4;
    // Nodes that may still take children; a new node goes under one of the most recent ones, as
    // an author adds articles branch by branch.
    std::vector<std::pair<ArticleNode*, int>> open;
    // Roughly one root per 500 articles, clamped to 1..40: 120,000 articles give 40 roots and 300
    // give 1.
    const int roots = std::max(1, std::min(40, articles / 500));
    for (int i = 0; i < articles; ++i) {
        // About a hundred bytes of each article are its item's tag lines, caption and indentation.
        auto info = std::make_unique<ArticlePayload>(
            ArticlePayload{writer.text(std::max(textBytes - 100, 20), articles)});
        // The first article is always a root; later ones start a root with chance 1 in
        // articles/roots+1 while the root count is below the target.
        if (open.empty() || (tree.rootCount() < roots && writer.pick(articles / roots + 1) == 0)) {
            open.emplace_back(&tree.addRoot(writer.caption(), std::move(info)), 0);
            continue;
        }
        // The parent is taken from the 64 most recently opened nodes, which keeps new nodes on
        // recent branches.
        const std::size_t window = std::min<std::size_t>(open.size(), 64);
        auto [parent, level] = open[open.size() - 1 - writer.pick(static_cast<unsigned>(window))];
        ArticleNode& node = tree.addChild(*parent, writer.caption(), std::move(info));
        // A level-3 parent gives level-4 children that never reopen, so the depth stays at five
        // levels.
        if (level + 1 < kMaxLevel)
            open.emplace_back(&node, level + 1);
    }
}

} // namespace

void generateBook(ArticleTree& first, ArticleTree& second, int articles, int textBytes, unsigned seed) {
    Writer writer(seed);
    // Three fifths go to the first tree: 200,000 articles give 120,000 and 80,000.
    const int inFirst = articles * 3 / 5;
    fill(first, writer, inFirst, textBytes);
    fill(second, writer, articles - inFirst, textBytes);
}

std::string generateBookBytes(int articles, int textBytes, unsigned seed) {
    ArticleTree first, second;
    generateBook(first, second, articles, textBytes, seed);
    return bookBytes(first, second);
}

std::uintmax_t writeLargeBook(const std::filesystem::path& path, unsigned seed) {
    ArticleTree first, second;
    generateBook(first, second, 200'000, 500, seed);
    saveBookFile(path, first, second);
    // The size is read from disk after saving, so it is whatever the writer produced.
    return std::filesystem::file_size(path);
}

std::string malformedBookWithoutCaptions(int items) {
    // The text is assembled directly rather than written from trees, so each Item gets a Text but
    // no Caption tag.
    std::string out = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<MorlenkaDorv>\r\n<Morlenka>\r\n";
    for (int i = 0; i < items; ++i)
        out += "<Item>\r\n  <Text>\r\n<p>article " + std::to_string(i) + "</p>\r\n  </Text>\r\n</Item>\r\n";
    out += "</Morlenka>\r\n\r\n<Dorv>\r\n</Dorv>\r\n</MorlenkaDorv>\r\n";
    return out;
}

} // namespace zelmara::bench
