#include "zelmara/search/VisibleText.h"

#include "Cp1251Literals.h"

#include <gtest/gtest.h>

namespace zelmara {
namespace {

using test::cp;

struct VisibleCase {
    std::string html;    // UTF-8
    std::string visible; // UTF-8, characters the code page lacks put back
};

void PrintTo(const VisibleCase& c, std::ostream* os) {
    *os << '"' << c.html << '"';
}

class VisibleTextTest : public testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleTextTest, showsWhatTheReaderSees) {
    std::string text;
    VisibleTextSource source;
    appendVisibleText(cp(GetParam().html), text, &source);
    EXPECT_EQ(visibleTextToUtf8(text, 0, source), GetParam().visible);
    EXPECT_EQ(source.ranges.size(), text.size());
}

INSTANTIATE_TEST_SUITE_P(
    Markup, VisibleTextTest,
    testing::Values(
        // Inline tags vanish without a trace; tags that break the line keep the words apart.
        VisibleCase{"<b>Мор</b>ленка", "Морленка"},
        VisibleCase{"Весна</td><td>до 2 саженей", "Весна до 2 саженей"},
        VisibleCase{"один<br>два<BR/>три<p>четыре</P>пять", "один два три четыре пять"},
        VisibleCase{"<a href=\"tree5\">погоде</a>", "погоде"},
        // Spaces and line breaks collapse, and none is left at either end.
        VisibleCase{"\r\n  <p> Остров \r\n\t живёт </p>\r\n", "Остров живёт"},
        // Character references, named and numeric, with and without the ";" numbers may drop.
        VisibleCase{"&lt;b&gt; &amp; &quot;", "<b> & \""}, VisibleCase{"а&nbsp;&nbsp;б", "а б"},
        VisibleCase{"&laquo;Дорв&raquo; &mdash; &#1025;&#x451;", "«Дорв» — Ёё"},
        VisibleCase{"&#1025 год", "Ё год"}, VisibleCase{"&#0;&#xD800;&#99999999;", "\uFFFD\uFFFD\uFFFD"},
        // What is no reference stands for itself.
        VisibleCase{"A & B &foo; &amp &#; &#x;", "A & B &foo; &amp &#; &#x;"},
        // Characters windows-1251 lacks survive as themselves.
        VisibleCase{"&#9786; и &eacute;", "☺ и é"},
        // A "<" before a space or a digit is text, as in browsers; a quoted ">" does not end a tag.
        VisibleCase{"a < b, 3<4", "a < b, 3<4"}, VisibleCase{"<a title=\"x > y\">ссылка</a>", "ссылка"},
        // Comments, declarations, scripts and styles show nothing.
        VisibleCase{"до<!-- скрыто <b> -->после", "допосле"}, VisibleCase{"<!DOCTYPE html>текст", "текст"},
        VisibleCase{"a<script>if (x<y) alert('<p>')</script>b<style>p{}</STYLE>c", "abc"},
        VisibleCase{"a<script>never closed", "a"},
        // Markup left open at the end swallows the rest.
        VisibleCase{"видно<b class=\"x", "видно"}, VisibleCase{"", ""}));

TEST(VisibleTextSourceTest, rangesPointAtTheSourceOfEachByte) {
    const std::string html = "<p>a&amp;\r\n b</p><p>c";
    std::string text;
    VisibleTextSource source;
    appendVisibleText(html, text, &source);
    ASSERT_EQ(text, "a& b c");
    using R = VisibleTextSource::Range;
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {{3, 4},   {4, 9},   {9, 12},
                                                                           {12, 13}, {13, 13}, {20, 21}};
    ASSERT_EQ(source.ranges.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const R r = source.ranges[i];
        EXPECT_EQ(std::make_pair(r.begin, r.end), expected[i]) << "byte " << i;
    }
}

TEST(VisibleTextSourceTest, appendsAfterWhatIsThere) {
    std::string text = "caption";
    text += '\0';
    EXPECT_EQ(appendVisibleText(" <p>text </p> ", text), 4u);
    EXPECT_EQ(text, std::string("caption\0text", 12));
}

} // namespace
} // namespace zelmara
