/*
 * Checks the list statements() returns: how many statements there are, that none repeats, that
 * each block ends with its diseases statement, and that chosen statements match their expected
 * windows-1251 bytes exactly. Expected texts are written as UTF-8 and turned into windows-1251 by
 * cp, so both sides compare as single-byte text.
 */
#include "zelmara/constitution/Statements.h"

#include "zelmara/data/Cp1251.h"

#include <gtest/gtest.h>

#include <set>

namespace zelmara {
namespace {

std::string cp(std::string_view utf8) {
    return utf8ToCp1251(utf8).bytes;
}
// Statement numbers count from 1, as the tests name them, while the list is indexed from 0.
const std::string& statement(int number) {
    return statements().at(static_cast<std::size_t>(number - 1));
}

TEST(StatementsTest, holds138DistinctStatements) {
    ASSERT_EQ(statements().size(), 138u);
    // A std::set drops repeats, so an equal size shows that no two statements share the same
    // bytes.
    EXPECT_EQ(std::set<std::string>(statements().begin(), statements().end()).size(), 138u);
}

TEST(StatementsTest, eachBlockEndsWithItsDiseases) {
    const std::string diseases = cp("Болезни:");
    for (int i = 0; i < kStatementCount; ++i) {
        // Only the last position of a block, where i modulo kBlockSize is kBlockSize - 1, may
        // start with the diseases prefix; every other position must not.
        const bool endOfBlock = i % kBlockSize == kBlockSize - 1;
        EXPECT_EQ(statements()[static_cast<std::size_t>(i)].starts_with(diseases), endOfBlock)
            << "position " << i;
    }
}

TEST(StatementsTest, bytesAreWindows1251WithYoAsB8) {
    EXPECT_EQ(statement(1),
              "\xD5\xF3\xE4\xEE\xE5 \xE8 \xF5\xF0\xF3\xEF\xEA\xEE\xE5 "
              "\xF2\xE5\xEB\xEE\xF1\xEB\xEE\xE6\xE5\xED\xE8\xE5"); // Худое и хрупкое телосложение
    EXPECT_EQ(statement(127), "\xCA\xF0\xE5\xEF\xEA\xE8\xE5, \xE1\xE5\xEB\xFB\xE5"); // Крепкие, белые
    EXPECT_EQ(statement(10).substr(4, 7), "\xF2\xE2\xB8\xF0\xE4\xFB\xE9");           // твёрдый
    EXPECT_EQ(statement(96), cp("Волосы толстые, тёмного цвета, волнистые"));
    // At one byte per character, offset 16 is just past "Волосы толстые, " (6 + 1 + 8 + 1 bytes),
    // so these three bytes are the start of the third word.
    EXPECT_EQ(statement(96).substr(16, 3), "\xF2\xB8\xEC") << "ё must not become е"; // тём
}

// Each wording must match byte for byte, spelling and punctuation included, so a single changed
// letter or comma fails here.
TEST(StatementsTest, keepsTheEstablishedWordingLetterForLetter) {
    EXPECT_EQ(statement(57), cp("Глаза зелёные, серые, жёлтые, вгляд пронзительный, острый"));
    EXPECT_EQ(statement(92),
              cp("Болезни: Печень, жечн.пузырь, гастрит, язва, воспалительные процессы, кожные болезни"));
    EXPECT_EQ(statement(109), cp("Очень чуствительны к критике"));
    EXPECT_EQ(statement(114), cp("Медленно принимате решения и медленно воплощаете их на деле"));
    EXPECT_EQ(statement(121), cp("Молчалив, говорю только по-необходимости"));
    EXPECT_EQ(statement(137), cp("Пристрастие к сладкой, пище"));
    EXPECT_EQ(statement(138), cp("Болезни: тонзиллит, воспаление пазух, бронхит, закупорка лёгких"));
}

TEST(StatementsTest, longestIs92AndShortestAre51And110) {
    std::size_t longest = 0;
    std::size_t shortest = SIZE_MAX;
    for (const std::string& s : statements()) {
        longest = std::max(longest, s.size());
        shortest = std::min(shortest, s.size());
    }
    EXPECT_EQ(longest, 84u);
    EXPECT_EQ(statement(92).size(), 84u);
    EXPECT_EQ(shortest, 11u);
    EXPECT_EQ(statement(51), cp("Обычный сон"));
    EXPECT_EQ(statement(110), cp("Широкий лоб"));
}

} // namespace
} // namespace zelmara
