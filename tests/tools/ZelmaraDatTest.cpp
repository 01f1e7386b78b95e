/*
 * Runs the built zelmara-dat through ToolTest::run on books written into each test's own temporary
 * folder, then compares its exit code, stdout and stderr byte for byte. Fixtures are UTF-8
 * literals that cp converts to cp1251. The book helper wraps them in the two sections <Morlenka>
 * and <Dorv>. The tests cover the JSON from dump, the layout resave writes and whether it repeats
 * unchanged, the report from check, and the HTML from page. They also cover refusals. The exit
 * codes checked are 0 for success, 1 when check finds irregularities, and 2 for wrong use or an
 * unusable file, which also leaves one line on stderr and nothing on stdout.
 */
#include "ToolRunner.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/viewer/PageComposer.h"

#include <string>

#include <sys/stat.h>

namespace zelmara {
namespace {

using tooltest::ToolRun;
using tooltest::ToolTest;

// Tests write the books in UTF-8 for readability, but the tool reads cp1251. Only the converted
// bytes are kept, so every fixture and expected file is compared as cp1251.
std::string cp(std::string_view utf8) {
    return utf8ToCp1251(utf8).bytes;
}

// Builds a file in the layout resave writes, with an XML header, CRLF line ends and the <Morlenka>
// section before <Dorv>. An empty argument still gives that section's open and close tags, so an
// empty second tree is present rather than missing.
std::string book(std::string_view first, std::string_view second) {
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<MorlenkaDorv>\r\n<Morlenka>\r\n" +
           std::string(first) + "</Morlenka>\r\n\r\n<Dorv>\r\n" + std::string(second) +
           "</Dorv>\r\n</MorlenkaDorv>\r\n";
}

// First tree: "Озеро "Синее"" with a control character (text with a tab, a backslash, two lines and escaped
// markup) with the blank child "Дочь", then the blank root "Второй". Second tree: one root "Д" with text "t".
const std::string kSmallBook =
    cp(book("<Item>\r\n"
            "  <Caption>Озеро\x01 \"Синее\"</Caption>\r\n"
            "  <Text>\r\n"
            "a\\b\tc\r\n"
            "&lt;p&gt;ёж&lt;/p&gt;\r\n"
            "  </Text>\r\n"
            "    <Item>\r\n"
            "      <Caption>Дочь</Caption>\r\n"
            "      <Text>\r\n"
            "      </Text>\r\n"
            "    </Item>\r\n"
            "</Item>\r\n"
            "<Item>\r\n"
            "  <Caption>Второй</Caption>\r\n"
            "  <Text>\r\n"
            "  </Text>\r\n"
            "</Item>\r\n",
            "<Item>\r\n  <Caption>Д</Caption>\r\n  <Text>\r\nt\r\n  </Text>\r\n</Item>\r\n"));

TEST_F(ToolTest, dump_writesBothTreesAsEscapedUtf8Json) {
    const ToolRun r = run({"dump", fixture("book.dat", kSmallBook)});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(
        r.out,
        "{\"first\":["
        "{\"caption\":\"Озеро\\u0001 \\\"Синее\\\"\",\"text\":\"a\\\\b\\u0009c\\u000d\\u000a<p>ёж</p>\","
        "\"children\":[{\"caption\":\"Дочь\",\"text\":\"\",\"children\":[]}]},"
        "{\"caption\":\"Второй\",\"text\":\"\",\"children\":[]}],"
        "\"second\":[{\"caption\":\"Д\",\"text\":\"t\",\"children\":[]}]}\n");
}

// A zero-byte file is an empty book, not an error, so both trees come out as empty arrays with
// exit code 0.
TEST_F(ToolTest, dump_fileWithoutSections_givesEmptyTrees) {
    const ToolRun r = run({"dump", fixture("empty.dat", "")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "{\"first\":[],\"second\":[]}\n");
}

// With 100,000 nested items, any reading or writing that recursed once per level would risk
// exhausting the stack. An ASSERT stops the test there, so the stderr of a crash or refusal is
// shown instead of a huge output diff.
TEST_F(ToolTest, dump_hundredThousandLevelsDeep_doesNotOverflow) {
    constexpr int kDepth = 100'000;
    std::string items;
    for (int i = 0; i < kDepth; ++i)
        items += "<Item><Caption>n</Caption><Text></Text>";
    for (int i = 0; i < kDepth; ++i)
        items += "</Item>";
    const ToolRun r = run({"dump", fixture("deep.dat", book(items, ""))});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string node = "{\"caption\":\"n\",\"text\":\"\",\"children\":[";
    std::string expected = "{\"first\":[";
    // Each level adds the node prefix plus its closing "]}", which is 2 bytes. The fixed wrapper,
    // "{\"first\":[" (10 bytes) and "],\"second\":[]}\n" (16 bytes), fits in the 40 spare bytes.
    expected.reserve(kDepth * (node.size() + 2) + 40);
    for (int i = 0; i < kDepth; ++i)
        expected += node;
    for (int i = 0; i < kDepth; ++i)
        expected += "]}";
    expected += "],\"second\":[]}\n";
    // EXPECT_TRUE is used rather than EXPECT_EQ, so a failure prints only the output size instead
    // of two multi-megabyte strings.
    EXPECT_TRUE(r.out == expected) << "output of " << r.out.size() << " bytes differs";
}

// The sloppy input comes out in the canonical layout. The caption " А " is trimmed to "А", the
// leading and trailing LF of the text are dropped, and the markup is escaped while the lone "&"
// stays as it is. Item "Б", which had no Text tags, gets an empty Text block. Nested items are
// indented 4 spaces deeper than their parent, with captions 2 spaces past their Item tag.
TEST_F(ToolTest, resave_writesTheProgramsLayout) {
    // Lone LF line ends, no indentation, a text with markup, a raw "&" and untrimmed caption spaces.
    const std::string sloppy = cp("<Morlenka><Item><Caption> А </Caption><Text>\n<b>x & y</b>\n</Text>"
                                  "<Item><Caption>Б</Caption></Item></Item></Morlenka><Dorv></Dorv>");
    const ToolRun r = run({"resave", fixture("in.dat", sloppy), file("out.dat").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(tooltest::readBytes(file("out.dat")), cp(book("<Item>\r\n"
                                                            "  <Caption>А</Caption>\r\n"
                                                            "  <Text>\r\n"
                                                            "&lt;b&gt;x & y&lt;/b&gt;\r\n"
                                                            "  </Text>\r\n"
                                                            "    <Item>\r\n"
                                                            "      <Caption>Б</Caption>\r\n"
                                                            "      <Text>\r\n"
                                                            "      </Text>\r\n"
                                                            "    </Item>\r\n"
                                                            "</Item>\r\n",
                                                            "")));
}

// A second resave must reproduce the first byte for byte, so the layout is stable. Dumping the
// original and the twice-saved file must also match, so no content is lost on the way.
TEST_F(ToolTest, resave_ofASavedFile_isIdentical) {
    const std::string in = fixture("in.dat", kSmallBook);
    ASSERT_EQ(run({"resave", in, file("once.dat").string()}).exitCode, 0);
    ASSERT_EQ(run({"resave", file("once.dat").string(), file("twice.dat").string()}).exitCode, 0);
    EXPECT_EQ(tooltest::readBytes(file("once.dat")), tooltest::readBytes(file("twice.dat")));
    EXPECT_EQ(run({"dump", in}).out, run({"dump", file("twice.dat").string()}).out);
}

// Node counts include nested items, so kSmallBook's first tree has 3 nodes (Озеро, Дочь, Второй)
// and depth 2. The second tree has a single node and depth 1, which is reported as "1 node" in the
// singular.
TEST_F(ToolTest, check_cleanFile_reportsSizesAndExitsZero) {
    const ToolRun r = run({"check", fixture("book.dat", kSmallBook)});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "first tree (<Morlenka>): 3 nodes, depth 2, 0 article links\n"
                     "second tree (<Dorv>): 1 node, depth 1, 0 article links\n"
                     "No irregularities found.\n");
}

// Four irregularities turn the exit code to 1, and stderr stays empty because they are findings,
// not errors. The surplus "</Item>" drops the level below zero, and the root "Пропавший" that
// follows is the one skipped. Root 1 has no caption tags, so it takes its child's caption
// "Ребёнок" and is counted as node 1, which leaves 3 nodes. Each finding is indented under its
// tree's summary line.
TEST_F(ToolTest, check_reportsWhatTheReaderPassesOver) {
    // Root 0 carries a section tag in its caption; root 1 has no caption tags and takes its child's;
    // one surplus "</Item>" makes the reader skip the last root; the second section is missing.
    const std::string irregular = cp("<Morlenka>\r\n"
                                     "<Item><Caption>Раздел <Morlenka></Caption><Text>т</Text></Item>\r\n"
                                     "<Item><Text>своё</Text>\r\n"
                                     "  <Item><Caption>Ребёнок</Caption><Text>x</Text></Item>\r\n"
                                     "</Item></Item>\r\n"
                                     "<Item><Caption>Пропавший</Caption><Text>y</Text></Item>\r\n"
                                     "</Morlenka>\r\n");
    const ToolRun r = run({"check", fixture("bad.dat", irregular)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(
        r.out,
        "first tree (<Morlenka>): 3 nodes, depth 2, 0 article links\n"
        "  first tree: 1 item(s) skipped: more </Item> than <Item> tags before them put their level below 0\n"
        "  first tree: node 0 \"Раздел <Morlenka>\": caption holds the tag text \"<Morlenka>\", which "
        "misleads "
        "the reader once saved\n"
        "  first tree: node 1 \"Ребёнок\": has no caption tags of its own; its caption came from a later "
        "item\n"
        "second tree (<Dorv>): 0 nodes, depth 0, 0 article links\n"
        "  second tree: section <Dorv> ... </Dorv> not found\n"
        "4 irregularities found.\n");
}

// Only hrefs in the text's markup count, and only after unescaping. In the first tree, "tree1",
// "tree3" and "about:tree-1" are 3 links. The one inside the HTML comment is not counted. Double
// quotes, single quotes, no quotes and an uppercase HREF are all recognized. With nodes 0 to 2,
// "tree1" resolves and "tree3" does not. In the second tree, which has only node 0, the same
// "tree1" names nothing. The link text is shown without its inner markup, so "<b>нет</b>" becomes
// "нет".
TEST_F(ToolTest, check_countsArticleLinksAndReportsThoseThatNameNoNode) {
    // Each tree's links count within it: "tree1" names a node of the first tree (3 nodes) but none of the
    // second (1 node). Unquoted, escaped markup in the file is the text's markup.
    const std::string linked = cp(book(
        "<Item><Caption>Раз</Caption><Text>"
        "&lt;a href=\"tree1\"&gt;два&lt;/a&gt; &lt;a href='tree3'&gt;&lt;b&gt;нет&lt;/b&gt;&lt;/a&gt;"
        "</Text><Item><Caption>Два</Caption><Text>&lt;A HREF=about:tree-1&gt;назад&lt;/A&gt;</Text></Item>"
        "</Item><Item><Caption>Три</Caption><Text>&lt;!-- &lt;a href=tree9&gt; --&gt;</Text></Item>",
        "<Item><Caption>Д</Caption><Text>&lt;a href=\"tree1\"&gt;x&lt;/a&gt;</Text></Item>"));
    const ToolRun r = run({"check", fixture("links.dat", linked)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out,
              "first tree (<Morlenka>): 3 nodes, depth 2, 3 article links\n"
              "  first tree: node 0 \"Раз\": link \"tree3\" (\"нет\") names no node of the tree\n"
              "  first tree: node 1 \"Два\": link \"about:tree-1\" (\"назад\") names no node of the tree\n"
              "second tree (<Dorv>): 1 node, depth 1, 1 article link\n"
              "  second tree: node 0 \"Д\": link \"tree1\" (\"x\") names no node of the tree\n"
              "3 irregularities found.\n");
}

TEST_F(ToolTest, page_printsTheFramedPageThatStays) {
    const std::string path = fixture("book.dat", kSmallBook);
    // The expected header is the first line of pageFrame(""), up to the first CRLF. This ties the
    // test to the viewer's frame without copying its content.
    const std::string header = pageFrame("").substr(0, pageFrame("").find("\r\n"));

    // Node 0 has text, so its page shows the uppercased caption in an h4 and then the text, with
    // no child list even though node 0 has a child. Node 2, "Второй", has no text, so it shows a
    // list of its children, which here is empty.
    const ToolRun withText = run({"page", path, "first", "0"});
    EXPECT_EQ(withText.exitCode, 0);
    EXPECT_EQ(withText.out, header +
                                "\r\n<center><h4>ОЗЕРО\x01 \"СИНЕЕ\"</h4></center>a\\b\tc\r\n<p>ёж</p>\r\n"
                                "</body></html>");

    const ToolRun blank = run({"page", path, "first", "2"});
    EXPECT_EQ(blank.exitCode, 0);
    EXPECT_EQ(blank.out, header + "\r\n<center><h4>ВТОРОЙ</h4></center><ul></ul>\r\n</body></html>");

    const ToolRun second = run({"page", path, "second", "0"});
    EXPECT_EQ(second.out, header + "\r\n<center><h4>Д</h4></center>t\r\n</body></html>");
}

// Node numbers count every item in document order, so "first 1" is "Дочь" inside node 0. In the
// second book, P is 0, a is 1, a1 is 2 and b is 3. P's children therefore link to "tree1" and
// "tree3" rather than to their positions among siblings.
TEST_F(ToolTest, page_listsChildrenByAbsoluteIndex) {
    const ToolRun r = run({"page", fixture("book.dat", kSmallBook), "first", "1"});
    EXPECT_NE(r.out.find("<center><h4>ДОЧЬ</h4></center><ul></ul>"), std::string::npos) << r.out;
    const ToolRun parent = run({"page",
                                fixture("parent.dat", cp(book("<Item><Caption>P</Caption>"
                                                              "<Item><Caption>a</Caption>"
                                                              "<Item><Caption>a1</Caption></Item></Item>"
                                                              "<Item><Caption>b</Caption></Item></Item>",
                                                              ""))),
                                "first", "0"});
    EXPECT_NE(
        parent.out.find("<ul><li><a href=\"tree1\">a</a></li><br><li><a href=\"tree3\">b</a></li><br></ul>"),
        std::string::npos)
        << parent.out;
}

TEST_F(ToolTest, help_printsUsageAndExitsZero) {
    const ToolRun r = run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("Usage: zelmara-dat", 0), 0u);
    EXPECT_EQ(r.err, "");
}

// Each bad argument list must give exit code 2, no stdout, and exactly one stderr line. Among the
// node numbers, "99999999999" overflows, "first 3" is past the last node of a 3-node tree, "second
// 1" is past a 1-node tree, and "-1", "x", "1x" and "" are not valid numbers.
TEST_F(ToolTest, wrongUse_oneLineOnStderrAndExitTwo) {
    const std::string good = fixture("book.dat", kSmallBook);
    std::filesystem::create_directory(file("folder"));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"dump"},
        {"dump", good, good},
        {"dump", file("missing.dat").string()},
        {"dump", file("folder").string()},
        {"check", file("missing.dat").string()},
        {"resave", good},
        {"resave", file("missing.dat").string(), file("out.dat").string()},
        {"resave", good, file("no-such-folder/out.dat").string()},
        {"resave", good, file("folder").string()},
        {"page", good, "first"},
        {"page", good, "third", "0"},
        {"page", good, "first", "x"},
        {"page", good, "first", "1x"},
        {"page", good, "first", ""},
        {"page", good, "first", "99999999999"},
        {"page", good, "first", "3"},
        {"page", good, "second", "1"},
        {"page", good, "first", "-1"},
        {"page", file("missing.dat").string(), "first", "0"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& a : args)
            shown += " [" + a + "]";
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        // The first '\n' in stderr must be its last byte, so the message is exactly one line that
        // ends in a newline.
        EXPECT_TRUE(!r.err.empty() && r.err.find('\n') == r.err.size() - 1) << shown << ": " << r.err;
    }
    // None of the failed commands, including the resave calls aimed at bad outputs, may have
    // changed the input file.
    EXPECT_EQ(tooltest::readBytes(good), kSmallBook);
}

// Opened like a file, a FIFO without a writer blocks for ever.
TEST_F(ToolTest, fifoInsteadOfADataFile_refusedAtOnce) {
    // A FIFO with no writer would block a plain open for reading. The tool has to refuse it by its
    // file type before opening, or run's timeout would end the test with 124 instead of 2.
    const std::string pipe = file("pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    const std::string good = fixture("book.dat", kSmallBook);
    const std::string refusal =
        "zelmara-dat: Cannot open file \"" + pipe + "\". Is a named pipe, not a regular file\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"check", pipe}, refusal},
        {{"dump", pipe}, refusal},
        {{"page", pipe, "first", "0"}, refusal},
        {{"resave", pipe, file("out.dat").string()}, refusal},
        {{"resave", good, pipe},
         "zelmara-dat: Cannot create file \"" + pipe + "\". Is a named pipe, not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // After every refusal the FIFO must still be a FIFO, and out.dat must never have been created,
    // not even by the resave whose input was refused.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_FALSE(std::filesystem::exists(file("out.dat")));
}

// A file with something in it but neither section is no book: taken for an empty one, a resave would
// replace it by one. Every command refuses it, naming it, and nothing is written.
TEST_F(ToolTest, fileThatIsNoBook_refusedWithExitTwo_andNeverReplaced) {
    // Fills 200,000 bytes with deterministic pseudo-random noise from a linear congruential step.
    // Each byte takes bits from above the low 16 of the state, so the same noise is produced on
    // every run.
    std::string noise(200'000, '\0');
    unsigned state = 12345;
    for (char& c : noise) {
        state = state * 1103515245 + 12345;
        c = static_cast<char>(state >> 16);
    }
    // The third fixture stops after 60 bytes: the 47-byte header line plus the 13 bytes of
    // "<MorlenkaDorv". It ends before that tag's ">", so neither section tag appears whole. The
    // fourth fixture is 4096 zero bytes, which is not blank space.
    const std::string fixtures[] = {noise, "just a note\r\n", cp(book("<Item>", "")).substr(0, 60),
                                    std::string(4096, '\0')};
    for (std::size_t i = 0; i < std::size(fixtures); ++i) {
        const std::string path = fixture("notes" + std::to_string(i) + ".txt", fixtures[i]);
        const std::string refusal = "zelmara-dat: Файл \"" + path +
                                    "\" не похож на книгу: он не пуст, но в нём нет ни одного из двух "
                                    "разделов, \"Морленка\" и \"Дорв\".\n";
        // Resaving the file onto itself is included, because that is the case where accepting the
        // file as an empty book would overwrite it.
        const std::vector<std::vector<std::string>> commands = {{"dump", path},
                                                                {"check", path},
                                                                {"page", path, "first", "0"},
                                                                {"resave", path, path},
                                                                {"resave", path, file("out.dat").string()}};
        for (const auto& args : commands) {
            SCOPED_TRACE(testing::PrintToString(args) + " on fixture " + std::to_string(i));
            const ToolRun r = run(args);
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, refusal);
        }
        // After each command has refused the fixture, it must be unchanged, and no file named
        // after it with ".1" appended may exist beside it.
        EXPECT_EQ(tooltest::readBytes(path), fixtures[i]);
        EXPECT_FALSE(std::filesystem::exists(path + ".1"));
    }
    EXPECT_FALSE(std::filesystem::exists(file("out.dat")));

    // Blank space alone still reads as the empty book it always was.
    const ToolRun blank = run({"dump", fixture("blank.dat", " \r\n\t\n")});
    EXPECT_EQ(blank.exitCode, 0) << blank.err;
    EXPECT_EQ(blank.out, "{\"first\":[],\"second\":[]}\n");
}

} // namespace
} // namespace zelmara
