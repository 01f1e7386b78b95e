/*
 * Checks that visibleWords returns the words a reader sees, in source order, together with the
 * byte range each one covers in the source.
 */
#include "zelmara/writing/TextWords.h"

#include "Cp1251Literals.h"

#include <gtest/gtest.h>

namespace zelmara {
namespace {

using test::cp;

struct WordsCase {
    std::string html;               // UTF-8
    std::vector<std::string> words; // UTF-8
};

void PrintTo(const WordsCase& c, std::ostream* os) {
    *os << '"' << c.html << '"';
}

class TextWordsTest : public testing::TestWithParam<WordsCase> {};

TEST_P(TextWordsTest, takesTheWordsAReaderSees) {
    std::vector<std::string> texts;
    for (const TextWord& word : visibleWords(cp(GetParam().html)))
        texts.push_back(word.text);
    EXPECT_EQ(texts, GetParam().words);
}

// Attribute values, hidden elements and comments give no words, and inline tags join a word while
// <br> ends it. Entities count as the characters they name, and a soft hyphen or combining accent
// drops out of the word. Edge hyphens are trimmed, and tokens with digits, Greek letters and a
// lone currency sign yield none.
INSTANTIATE_TEST_SUITE_P(
    Snippets, TextWordsTest,
    testing::Values(WordsCase{"<p class=\"note\">Привет, мир!</p>", {"Привет", "мир"}},
                    WordsCase{"<img alt=\"картинка\" title=\"подсказка\"><a href=\"tree5\">ссылка</a>",
                              {"ссылка"}},
                    WordsCase{"<b>Мор</b>ленка<br>дальше", {"Морленка", "дальше"}},
                    WordsCase{"&#1105;лка&nbsp;и&laquo;ёж&raquo; &amp; &mdash;", {"ёлка", "и", "ёж"}},
                    WordsCase{"<script>var ошибкка = 1;</script><style>.cls{}</style>слово", {"слово"}},
                    WordsCase{"<title>заголовок</title><!-- заметка -->текст", {"текст"}},
                    WordsCase{"что-нибудь - тире -край- северо-", {"что-нибудь", "тире", "край", "северо"}},
                    WordsCase{"don't 'quoted' it’s", {"don't", "quoted", "it’s"}},
                    WordsCase{"mp3 2-й R2D2 слово 1990-х", {"слово"}},
                    WordsCase{"уда&#769;рение при&shy;мер caf&eacute;", {"ударение", "пример", "café"}},
                    WordsCase{"&#946;&#947; &#8364; 42", {}}));

// A word split by tags covers the tags too, and a word spelled with an entity covers the entity as
// written, so the ranges count source bytes, not text characters.
TEST(TextWords, rangesCoverTheWordInTheSource) {
    const std::string html = cp("<p>Мор<b>лен</b>ка &#1105;ж</p>");
    const std::vector<TextWord> words = visibleWords(html);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(html.substr(words[0].begin, words[0].end - words[0].begin), cp("Мор<b>лен</b>ка"));
    EXPECT_EQ(html.substr(words[1].begin, words[1].end - words[1].begin), cp("&#1105;ж"));
}

} // namespace
} // namespace zelmara
