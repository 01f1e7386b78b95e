#include "zelmara/search/Snippet.h"

#include "zelmara/search/TextFolding.h"

#include "Cp1251Literals.h"

#include <gtest/gtest.h>

namespace zelmara {

void PrintTo(const Snippet& s, std::ostream* os) {
    *os << '"';
    for (std::size_t i = 0; i < s.parts.size(); ++i)
        *os << (i % 2 ? "[" : "") << s.parts[i] << (i % 2 ? "]" : "");
    *os << '"';
}

namespace {

using test::cp;

struct SnippetCase {
    std::string html;  // UTF-8
    std::string query; // UTF-8
    std::size_t width;
    Snippet snippet; // UTF-8
};

void PrintTo(const SnippetCase& c, std::ostream* os) {
    *os << '"' << c.query << "\" in \"" << c.html << '"';
}

class TextSnippetTest : public testing::TestWithParam<SnippetCase> {};

TEST_P(TextSnippetTest, showsTheFirstMatchInItsWordsWithEveryFoundFormMarked) {
    const SnippetCase& c = GetParam();
    EXPECT_EQ(textSnippet(cp(c.html), searchKey(cp(c.query)), c.width), c.snippet);
}

INSTANTIATE_TEST_SUITE_P(
    Snippets, TextSnippetTest,
    testing::Values(
        // Short texts whole; the match as the text writes it, not as the query does.
        SnippetCase{"<p>Солёное озеро</p>", "соленое", 100, {{"", "Солёное", " озеро"}}},
        SnippetCase{"В озере &laquo;ЁЖ&raquo;.", "«еж»", 100, {{"В озере «", "ЁЖ", "»."}}},
        // Every form found is marked, each word of the query and each phrase whole.
        SnippetCase{"Острова и остров, мир и мирра",
                    "остров мир ",
                    100,
                    {{"", "Острова", " и ", "остров", ", ", "мир", " и мирра"}}},
        SnippetCase{
            "на островах и на острове", "\"на острове\"", 100, {{"на островах и ", "на острове", ""}}},
        // Long texts cut between words, a third of the room before the first match, with "…" at each cut.
        SnippetCase{
            "один два три четыре пять шесть семь восемь", "четыре", 20, {{"…три ", "четыре", " пять…"}}},
        SnippetCase{"один два три четыре пять шесть семь восемь", "один", 12, {{"", "один", " два три…"}}},
        // Near the end the room left after the match goes before it.
        SnippetCase{
            "один два три четыре пять шесть семь восемь", "восемь", 20, {{"…шесть семь ", "восемь", ""}}},
        // A word that does not fit is left out whole; a mark cut by the edge is cut with it.
        SnippetCase{"Длинноесловобезпробелов и еж", "еж", 10, {{"…и ", "еж", ""}}},
        SnippetCase{"два три и два три", "\"два три\"", 13, {{"", "два три", " и ", "два", "…"}}},
        // A match across a tag; characters the code page lacks survive.
        SnippetCase{"<b>Мор</b>ленка &#9786;", "морленка", 100, {{"", "Морленка", " ☺"}}},
        // No match (a stale index): the start of the text, nothing marked.
        SnippetCase{"один два три", "пять", 8, {{"один два…"}}}));

TEST(CaptionSnippetTest, marksTheMatchesInTheCaptionAsTheHeadingShowsIt) {
    EXPECT_EQ(captionSnippet(cp("Солёное  озеро"), searchKey(cp("ОЗЕРО"))),
              (Snippet{{"Солёное ", "озеро", ""}}));
    EXPECT_EQ(captionSnippet(cp("Ветра"), searchKey(cp("снег"))), (Snippet{{"Ветра"}}));
    // Its markup is markup, its references what they stand for.
    EXPECT_EQ(captionSnippet(cp("Жирный <b>заголовок</b> &amp; всё"), searchKey(cp("заголовок "))),
              (Snippet{{"Жирный ", "заголовок", " & всё"}}));
}

TEST(CaptionPathTest, runsFromTheTopDownToTheNode) {
    ArticleTree tree;
    ArticleNode& island = tree.addRoot("Island", nullptr);
    ArticleNode& shores = tree.addChild(island, "Shores", nullptr);
    ArticleNode& lake = tree.addChild(shores, "Lake", nullptr);
    EXPECT_EQ(captionPath(lake), (std::vector<std::string>{"Island", "Shores", "Lake"}));
    EXPECT_EQ(captionPath(island), (std::vector<std::string>{"Island"}));
}

} // namespace
} // namespace zelmara
