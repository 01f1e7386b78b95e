#include "zelmara/search/MatchMarking.h"

#include "zelmara/search/TextFolding.h"

#include "Cp1251Literals.h"

#include <gtest/gtest.h>

namespace zelmara {
namespace {

using test::cp;
using test::utf8;

struct MarkCase {
    std::string html;  // UTF-8
    std::string query; // UTF-8
    std::string marked;
};

void PrintTo(const MarkCase& c, std::ostream* os) {
    *os << '"' << c.query << "\" in \"" << c.html << '"';
}

class MatchMarkingTest : public testing::TestWithParam<MarkCase> {};

TEST_P(MatchMarkingTest, wrapsEveryFoundFormWithoutBreakingTheMarkup) {
    const MarkCase& c = GetParam();
    EXPECT_EQ(utf8(markMatches(cp(c.html), searchKey(cp(c.query)), "[", "]")), c.marked);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MatchMarkingTest,
    testing::Values(MarkCase{"<p>Ёж и еж, ЕЖ</p>", "еж", "<p>[Ёж] и [еж], [ЕЖ]</p>"},
                    // Every form the search found, not only the letters typed.
                    MarkCase{"Острова, островом и на островах", "остров ",
                             "[Острова], [островом] и на [островах]"},
                    MarkCase{"мир и мирра", "мир ", "[мир] и мирра"},
                    MarkCase{"мир и мирра", "мир", "[мир] и [мирра]"},
                    // Words left out are not marked.
                    MarkCase{"море и горы", "море -горы", "[море] и горы"},
                    // Across inline tags: one piece per stretch of text.
                    MarkCase{"<b>Мор</b>ленка", "морленка", "<b>[Мор]</b>[ленка]"},
                    // A character reference is wrapped whole; a phrase takes the spaces inside it.
                    MarkCase{"а &laquo;б&raquo; &#1074;", "в", "а &laquo;б&raquo; [&#1074;]"},
                    MarkCase{"северный \r\n мыс", "северный мыс", "[северный] \r\n [мыс]"},
                    MarkCase{"северный \r\n мыс", "\"северный мыс\"", "[северный \r\n мыс]"},
                    // The space a tag makes is not in the source, so nothing is wrapped for it.
                    MarkCase{"Весна</td><td>до", "весна до", "[Весна]</td><td>[до]"},
                    MarkCase{"Весна</td><td>до", "\"весна до\"", "[Весна]</td><td>[до]"},
                    // The heading of a page is searched like the rest; tags and hidden text are not.
                    MarkCase{"<center><h4>ОСТРОВ</h4></center>остров", "остров",
                             "<center><h4>[ОСТРОВ]</h4></center>[остров]"},
                    MarkCase{"<b>b</b><script>b</script>", "b", "<b>[b]</b><script>b</script>"},
                    MarkCase{"текст", "нет", "текст"}, MarkCase{"текст", " ", "текст"}));

} // namespace
} // namespace zelmara
