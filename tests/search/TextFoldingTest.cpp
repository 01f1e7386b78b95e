#include "zelmara/search/TextFolding.h"

#include "Cp1251Literals.h"

#include <gtest/gtest.h>

namespace zelmara {
namespace {

using test::cp;
using test::utf8;

struct KeyCase {
    std::string query; // UTF-8
    std::string key;   // UTF-8
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << '"' << c.query << '"';
}

class SearchKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(SearchKeyTest, foldsQuery) {
    EXPECT_EQ(utf8(searchKey(cp(GetParam().query))), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, SearchKeyTest,
    testing::Values(
        // Capitals of both alphabets become small letters, "ё" and "Ё" become "е".
        KeyCase{"ЁЖ", "еж"}, KeyCase{"ёж", "еж"}, KeyCase{"Еж", "еж"},
        KeyCase{"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "абвгдежзийклмнопрстуфхцчшщъыьэюя"},
        KeyCase{"Sea WIND", "sea wind"},
        // The other letters with case in the code page, Ukrainian and Belarusian ones among them.
        KeyCase{"ЄІЇЎҐЈЅЂЃЉЊЌЋЏ", "єіїўґјѕђѓљњќћџ"},
        // Digits and punctuation stay; runs of spaces, tabs and no-break spaces become one space.
        KeyCase{"5 + 7 = 12!", "5 + 7 = 12!"}, KeyCase{"Северный \t\u00A0 мыс", "северный мыс"},
        // Spaces at the ends are kept, as one: they ask for a word boundary. Blank queries find nothing.
        KeyCase{"  мыс  ", " мыс "}, KeyCase{"", ""}, KeyCase{" \t ", ""}));

TEST(TextFoldingTest, collapsedTextDropsSpacesAtEnds) {
    std::string out = "x";
    EXPECT_EQ(appendCollapsedText(cp("  Солёное \r\n озеро "), out), 13u);
    EXPECT_EQ(utf8(out), "xСолёное озеро");
}

} // namespace
} // namespace zelmara
