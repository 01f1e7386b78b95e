/*
 * Runs checkMarkup over short HTML snippets and compares the messages it returns, in order, with
 * the expected ones. One table holds markup browsers accept, which must yield nothing, and another
 * holds broken markup. Separate tests check where each problem is placed (kind, byte offset and
 * length, line, column), that a tree of zero nodes accepts no link, and that every article of the
 * sample book passes. Each snippet is written in UTF-8 and goes through cp before the check, and
 * the node count passed along bounds which "treeN" links count as valid.
 */
#include "zelmara/writing/MarkupCheck.h"

#include "Cp1251Literals.h"
#include "zelmara/data/DataFileReader.h"

#include <gtest/gtest.h>

namespace zelmara {
namespace {

using test::cp;

// Valid article links run from tree0 to tree99: "tree99" passes, "tree100" and "tree-1" are
// reported with their numbers, and a link on another site such as ".../tree500" is not looked at.
constexpr int kNodes = 100; // the tree the links of these snippets point into

struct MarkupCase {
    std::string html;                  // UTF-8
    std::vector<std::string> messages; // in source order; none for markup browsers accept silently
};

// Lets gtest name a failing case by its snippet instead of printing the struct's raw bytes.
void PrintTo(const MarkupCase& c, std::ostream* os) {
    *os << '"' << c.html << '"';
}

// Keeps only the message texts, so the tables compare wording, count and order, not positions.
std::vector<std::string> messagesOf(const std::vector<MarkupProblem>& problems) {
    std::vector<std::string> messages;
    for (const MarkupProblem& problem : problems)
        messages.push_back(problem.message);
    return messages;
}

class MarkupCheckTest : public testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupCheckTest, findsWhatIsBroken) {
    // An extra or missing problem, or two problems in another order, fails the case.
    EXPECT_EQ(messagesOf(checkMarkup(cp(GetParam().html), kNodes)), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, MarkupCheckTest,
    testing::Values(MarkupCase{"<p>Абзац <b>жирный</b> и <i>курсив</i></p>", {}},
                    MarkupCase{"<P>Буквы <B>любого</b> размера</p>", {}},
                    MarkupCase{"строка<br>строка<BR/>строка<hr><img src=\"a.png\"></img>", {}},
                    // Ends a browser supplies without a word.
                    MarkupCase{"<p>первый<p>второй", {}},
                    MarkupCase{"<ul><li>один<li>два</ul><ol><li>три</li></ol>", {}},
                    MarkupCase{"<dl><dt>термин<dd>смысл<dt>ещё<dd>смысл</dl>", {}},
                    MarkupCase{"<table><tr><td>1<td>2<tr><th>3<td>4</table>", {}},
                    MarkupCase{"<table><thead><tr><td>1<tbody><tr><td>2</table>", {}},
                    MarkupCase{"<p>текст<div>блок</div>", {}},
                    MarkupCase{"<ul><li>внешний<ul><li>внутренний</ul><li>внешний</ul>", {}},
                    MarkupCase{"<html><head><title>t</title></head><body><p>x</body></html>", {}},
                    MarkupCase{"<p>лишний конец абзаца</p></p></li>", {}},
                    MarkupCase{"<font color=red>цвет</font><nobr>строка</nobr><center>c</center>", {}},
                    // What a script, a style or a comment holds is not markup.
                    MarkupCase{"<script>if (a<b && c>d) document.write('<i>')</script>", {}},
                    MarkupCase{"<style>b > i { color: red }</style><!-- <b> --><p>а < б</p>", {}},
                    MarkupCase{"<a href=\"tree0\">первая</a> <a href=\"tree99\">последняя</a>", {}},
                    MarkupCase{"<a href=\"http://example.org/tree500\">чужой сайт</a>", {}}));

// Each broken snippet must yield exactly the listed messages: "<b><i>текст</b>" reports only the
// misnested <i>, not a second unclosed tag, and in "<div><div>текст</div>" the one </div> closes
// the inner block, so the outer one is left open.
INSTANTIATE_TEST_SUITE_P(
    Broken, MarkupCheckTest,
    testing::Values(
        MarkupCase{"<p>Начало <b>жирного", {"Не закрыт тег <b>"}},
        MarkupCase{"<div><span>текст</div>", {"Неверная вложенность: <span> не закрыт до </div>"}},
        MarkupCase{"<b><i>текст</b></i>", {"Неверная вложенность: <i> не закрыт до </b>"}},
        MarkupCase{"<b><i>текст</b>", {"Неверная вложенность: <i> не закрыт до </b>"}},
        MarkupCase{"текст</b>", {"Лишний закрывающий тег </b>"}},
        MarkupCase{"<div><div>текст</div>", {"Не закрыт тег <div>"}},
        MarkupCase{"<p><font size=2>а</p><p><font>б</p></font>",
                   {"Неверная вложенность: <font> не закрыт до </p>",
                    "Неверная вложенность: <font> не закрыт до </p>"}},
        MarkupCase{"<foo>текст</foo><Bar/>", {"Неизвестный тег <foo>", "Неизвестный тег <Bar>"}},
        MarkupCase{"текст</foo>", {"Неизвестный тег </foo>"}},
        MarkupCase{"<ul><li><b>один<li>два</ul>", {"Не закрыт тег <b>"}},
        MarkupCase{"<table><tr><td><i>1</table>", {"Неверная вложенность: <i> не закрыт до </table>"}},
        MarkupCase{"<a href=\"tree100\">нет такой</a>", {"Ссылка на несуществующую статью 100"}},
        MarkupCase{"<a href=\"tree-1\">минус</a>", {"Ссылка на несуществующую статью -1"}},
        MarkupCase{"<a href=\"tree5\">пять</a><a href=\"tree512\">",
                   {"Не закрыт тег <a>", "Ссылка на несуществующую статью 512"}},
        MarkupCase{"<script>alert(1)", {"Не закрыт тег <script>"}},
        MarkupCase{"текст <!-- заметка", {"Не закрыт комментарий <!--"}},
        MarkupCase{"<p>текст <b", {"Тег <b> не закончен знаком >"}},
        MarkupCase{"<a href=\"tree5>текст</a> и <b>ещё</b>", {"Не закрыта кавычка в теге <a>"}},
        MarkupCase{"<img alt='x>", {"Не закрыта кавычка в теге <img>"}},
        MarkupCase{"<i><b>x</i></b><u>",
                   {"Неверная вложенность: <b> не закрыт до </i>", "Не закрыт тег <u>"}}));

TEST(MarkupCheck, placesProblemsOnTheirLines) {
    // Windows, Unix and old Mac line ends alike; the problems come in source order.
    const std::string html = cp("<p>\r\nодин\r\n  <b>два\nтри\r<foo>\r\n<a href=\"tree7\">x</a>");
    const std::vector<MarkupProblem> problems = checkMarkup(html, 5);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].kind, MarkupProblem::Kind::UnclosedTag);
    EXPECT_EQ(html.substr(problems[0].offset, problems[0].length), "<b>");
    EXPECT_EQ(problems[0].line, 3);
    EXPECT_EQ(problems[0].column, 3);
    EXPECT_EQ(problems[1].kind, MarkupProblem::Kind::UnknownTag);
    EXPECT_EQ(problems[1].line, 5);
    EXPECT_EQ(problems[1].column, 1);
    // The link is marked at its address.
    EXPECT_EQ(problems[2].kind, MarkupProblem::Kind::BrokenLink);
    EXPECT_EQ(html.substr(problems[2].offset, problems[2].length), "tree7");
    EXPECT_EQ(problems[2].line, 6);
}

// With no nodes even tree0 names nothing, and empty text has no problems at all.
TEST(MarkupCheck, emptyTreeHasNoLinkTargets) {
    EXPECT_EQ(messagesOf(checkMarkup("<a href=\"tree0\">x</a>", 0)),
              std::vector<std::string>{"Ссылка на несуществующую статью 0"});
    EXPECT_TRUE(checkMarkup("", 0).empty());
}

// The sample book's articles are written the way browsers and the window read without complaint.
TEST(MarkupCheck, sampleBookHasNoProblems) {
    ArticleTree first, second;
    readBookFile(ZELMARA_SAMPLE_BOOK, first, second);
    // Each node's text is checked against the node count of its own tree; nodes without info carry
    // no text and are skipped.
    for (const ArticleTree* tree : {&first, &second}) {
        for (int i = 0; i < tree->count(); ++i) {
            if (const ArticlePayload* info = tree->nodeAt(i).info()) {
                EXPECT_EQ(messagesOf(checkMarkup(info->html, tree->count())), std::vector<std::string>{})
                    << "node " << i;
            }
        }
    }
}

} // namespace
} // namespace zelmara
