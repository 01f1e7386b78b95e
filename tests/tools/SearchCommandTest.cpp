/*
 * Writes a tiny book, UTF-8 XML converted to windows-1251, and runs the search tool on it. Each
 * result line holds the tree, the node index, the caption path joined by " / " with tags stripped,
 * and a snippet with the matches in brackets. The exit code is 0 when something is found, 1 when
 * nothing is, and 2 for bad input with only stderr written.
 */
#include "ToolRunner.h"

#include "zelmara/data/Cp1251.h"

#include <string>

namespace zelmara {
namespace {

using tooltest::ToolRun;
using tooltest::ToolTest;

// First tree: "Острова" with the child "Пролив" (marked-up caption); second tree: "Мирра".
const std::string kBook =
    utf8ToCp1251("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<MorlenkaDorv>\r\n"
                 "<Morlenka>\r\n<Item>\r\n  <Caption>Острова</Caption>\r\n  <Text>\r\n"
                 "На островах живут &laquo;мирные&raquo; люди.\r\n  </Text>\r\n"
                 "    <Item>\r\n      <Caption>Пролив <b>Мир</b></Caption>\r\n"
                 "      <Text>\r\nЗа островом пролив.\r\n      </Text>\r\n    </Item>\r\n"
                 "</Item>\r\n</Morlenka>\r\n\r\n<Dorv>\r\n<Item>\r\n"
                 "  <Caption>Мирра</Caption>\r\n  <Text>\r\nСмола.\r\n  </Text>\r\n"
                 "</Item>\r\n</Dorv>\r\n</MorlenkaDorv>\r\n")
        .bytes;

TEST_F(ToolTest, search_printsOneRankedResultALine_exitCodeTellsWhetherAnythingWasFound) {
    // fixture writes kBook into the scratch folder and returns its path.
    const std::string path = fixture("book.dat", kBook);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
    };
    // "-пролив" drops node 1, whose text has the word; "смола" is only in the second tree and
    // "остров" only in the first, so no article holds both and the exit is 1.
    const std::vector<Case> cases = {
        {{"остров"},
         0,
         "first\t0\tОстрова\t[Острова]\n"
         "first\t1\tОстрова / Пролив Мир\tЗа [островом] пролив.\n"},
        {{"остров", "--limit", "1"}, 0, "first\t0\tОстрова\t[Острова]\n"},
        // The last word is whole, as after a space: "мир" is not the start of "мирра".
        {{"мир"}, 0, "first\t1\tОстрова / Пролив Мир\tПролив [Мир]\n"},
        {{"остров -пролив"}, 0, "first\t0\tОстрова\t[Острова]\n"},
        // A phrase passes over the marks between its words.
        {{"\"мирные люди\""}, 0, "first\t0\tОстрова\tНа островах живут «[мирные» люди].\n"},
        {{"смола остров"}, 1, ""},
    };
    for (const Case& c : cases) {
        // Each query is passed as one argument, so "остров -пролив" reaches the tool whole.
        std::vector<std::string> args{"search", path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(r.err, "") << c.args[0];
    }
}

TEST_F(ToolTest, search_refusesBadInputWithExitCode2) {
    const std::string path = fixture("book.dat", kBook);
    // No query, a blank one, one with only an excluded word, a character windows-1251 cannot hold,
    // --limit without a value, zero or non-numeric, and a missing book.
    const std::vector<std::vector<std::string>> cases = {
        {"search", path},
        {"search", path, "   "},
        {"search", path, "-остров"},
        {"search", path, "остров😀"},
        {"search", path, "остров", "--limit"},
        {"search", path, "остров", "--limit", "0"},
        {"search", path, "остров", "--limit", "x"},
        {"search", file("missing.dat").string(), "остров"},
    };
    for (const auto& args : cases) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args.back();
        EXPECT_EQ(r.out, "") << args.back();
        EXPECT_NE(r.err, "") << args.back();
    }
}

} // namespace
} // namespace zelmara
