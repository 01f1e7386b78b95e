/*
 * Checks the reading of a book into two ArticleTrees, one from the "Morlenka" section and one from
 * the "Dorv" section. Line breaks are made CRLF up to the first NUL, items are nested by their
 * opening and closing tags, captions and texts missing from an item come from later items, and a
 * BookReport records what was repaired without a word. readFileBytes refuses anything but a
 * regular file, with the reason in the message, and refuses files too large for memory.
 * readBookFile reads large files in ranges and hands back memory while reading, and its results
 * must equal those of loadBook on the same bytes in memory.
 */
#include "zelmara/data/DataFileReader.h"
#include "zelmara/data/Error.h"

#include "TempFolder.h"
#include "TreeDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace zelmara;
using namespace std::string_literals;
using zelmara::test::dump;

namespace {

// Wraps items in the first section's tags.
std::string first(const std::string& items) {
    return "<Morlenka>" + items + "</Morlenka>";
}

// Builds both trees and the report from the bytes as soon as it is constructed.
struct Book {
    ArticleTree first;
    ArticleTree second;
    BookReport report;
    explicit Book(std::string bytes) { loadBook(std::move(bytes), first, second, &report); }
};

} // namespace

TEST(DataFileReaderTest, normalizeLineBreaks_endsEveryLineWithCrLf) {
    struct Case {
        std::string in;
        std::string out;
    };
    // CR, LF and CRLF each become CRLF, so "\n\r" and "\r\r\n" are two breaks; a last line gains a
    // break; a NUL ends the text, so "a\0b\nc" gives just "a\r\n".
    const Case cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\n\rb", "a\r\n\r\nb\r\n"},
        {"a\r\r\nb", "a\r\n\r\nb\r\n"},
        {"\n", "\r\n"},
        {"a\0b\nc"s, "a\r\n"},
        {"\0\r\n"s, ""},
        {"a\r\n\0"s, "a\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizeLineBreaks(c.in), c.out) << testing::PrintToString(c.in);
}

// The fast path checks eight bytes at a time; breaks at every offset must agree with the plain rule.
TEST(DataFileReaderTest, normalizeLineBreaks_agreesWithThePlainRuleOnRandomTexts) {
    // The plain rule: copy up to the first NUL, close a line at each CR or LF, take the LF of a
    // CRLF along with it, and close a last line that is not empty.
    const auto reference = [](const std::string& in) {
        std::string out;
        std::string line;
        std::size_t i = 0;
        for (; i < in.size() && in[i] != '\0'; ++i) {
            if (in[i] != '\r' && in[i] != '\n') {
                line += in[i];
                continue;
            }
            out += line + "\r\n";
            line.clear();
            if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
        }
        return line.empty() ? out : out + line + "\r\n";
    };
    // A fixed seed, so the same 20,000 texts are checked each run.
    std::mt19937 rng(3);
    const char alphabet[] = {'a', '\r', '\n', '\0'};
    for (int round = 0; round < 20000; ++round) {
        std::string in;
        const std::size_t length = rng() % 40;
        for (std::size_t k = 0; k < length; ++k) {
            // 40 of 100 picks add CRLF, 57 add 'a', and 97, 98 and 99 give indexes 2, 3 and 1,
            // that is LF, NUL and CR.
            const unsigned pick = rng() % 100;
            if (pick < 40)
                in += "\r\n"; // mostly well-formed, so the fast path is taken often
            else
                in += alphabet[pick < 97 ? 0 : 1 + pick % 3];
        }
        ASSERT_EQ(normalizeLineBreaks(in), reference(in)) << testing::PrintToString(in);
    }
}

TEST(DataFileReaderTest, normalizeLineBreaks_keepsTheBufferWhenAlreadyNormal) {
    // 64 KiB already ending in CRLF; when passed an rvalue, the result must reuse the same buffer
    // instead of copying.
    std::string text(1 << 16, 'x');
    text += "\r\n";
    const char* data = text.data();
    const std::string out = normalizeLineBreaks(std::move(text));
    EXPECT_EQ(out.data(), data);
}

// Each case is a whole file and the two trees read from it.
TEST(DataFileReaderTest, readsEveryShapeOfInputAsTheFormatSays) {
    struct Case {
        const char* what;
        std::string file;
        std::string first;
        std::string second;
    };
    // Section tags match only in their exact case, and a section without its closing tag is not
    // read; only the first opening tag of a section counts; captions are trimmed; texts lose blank
    // lines at both ends, and only &lt; and &gt; are unescaped. A surplus closing tag puts the
    // next items at level -1, where they are skipped.
    const Case cases[] = {
        {"empty file", "", "", ""},
        {"only the second section", "<Dorv><Item><Caption>D</Caption><Text>d</Text></Item></Dorv>", "",
         "D:d"},
        {"section tags in another case",
         "<morlenka><Item><Caption>A</Caption></Item></morlenka><DORV><Item><Caption>B</Caption></Item></"
         "DORV>",
         "", ""},
        {"first section empty", "<Morlenka></Morlenka><Dorv><Item><Caption>B</Caption></Item></Dorv>", "",
         "B"},
        {"closing tag of first section missing",
         "<Morlenka><Item><Caption>A</Caption></Item><Dorv><Item><Caption>D</Caption></Item></Dorv>", "",
         "D"},
        {"sections in reverse order",
         "<Dorv><Item><Caption>D</Caption></Item></Dorv><Morlenka><Item><Caption>M</Caption></Item></"
         "Morlenka>",
         "M", "D"},
        {"first opening tag counts",
         first("<Item><Caption>A</Caption></Item>") + first("<Item><Caption>B</Caption></Item>"), "A", ""},
        {"one-line item with spaces around the caption and an empty text",
         first("<Item><Caption>  Root \t</Caption><Text></Text></Item>"), "Root", ""},
        {"escaped angle brackets come back, other ampersands stay",
         first("<Item><Caption>E</Caption><Text>&lt;b&gt;x&lt;/b&gt; &amp; &nbsp; &lt &&lt;</Text></Item>"),
         "E:<b>x</b> &amp; &nbsp; &lt &<", ""},
        {"lines ending in LF alone",
         "<Morlenka>\n<Item>\n  <Caption>A</Caption>\n  <Text>\nline1\nline2\n  "
         "</Text>\n</Item>\n</Morlenka>\n",
         "A:line1\r\nline2", ""},
        {"lines ending in CR alone",
         "<Morlenka>\r<Item><Caption>A</Caption><Text>l1\rl2\r</Text></Item></Morlenka>", "A:l1\r\nl2", ""},
        {"blank lines around a text go, inside it they stay",
         first("<Item><Caption>A</Caption><Text>\r\n\r\n  first\r\n\r\nsecond \r\n\r\n</Text></Item>"),
         "A:first\r\n\r\nsecond", ""},
        {"text of white space only", first("<Item><Caption>A</Caption><Text> \r\n\t </Text></Item>"), "A",
         ""},
        {"three items opened before any closes, then a fourth",
         first("<Item><Caption>1</Caption><Item><Caption>2</Caption><Item><Caption>3</Caption></Item></"
               "Item></Item>"
               "<Item><Caption>4</Caption></Item>"),
         "1 | .2 | ..3 | 4", ""},
        {"item without caption takes its child's, texts stay their own",
         first("<Item><Text>own</Text><Item><Caption>Child</Caption><Text>kid</Text></Item></Item>"),
         "Child:own | .Child:kid", ""},
        {"item without text takes the next item's text",
         first("<Item><Caption>A</Caption></Item><Item><Caption>B</Caption><Text>b</Text></Item>"),
         "A:b | B:b", ""},
        {"no caption follows at all", first("<Item><Text>t</Text></Item>"), ":t", ""},
        {"caption tag never closed", first("<Item><Caption>A<Text>t</Text></Item>"), ":t", ""},
        {"caption closed only in a later item spans into it",
         first("<Item><Caption>A</Item><Item><Caption>B</Caption></Item>"), "A</Item><Item><Caption>B | B",
         ""},
        {"text tag never closed", first("<Item><Caption>A</Caption><Text>t</Item>"), "A", ""},
        {"one surplus closing tag skips the rest of that run of roots",
         first("<Item><Caption>A</Caption></Item></Item><Item><Caption>B</Caption></Item>"
               "<Item><Caption>C</Caption><Item><Caption>C1</Caption></Item></Item>"),
         "A | C1", ""},
        {"closing tags before the first item", first("</Item><Item><Caption>A</Caption></Item>"), "", ""},
        {"climbing two levels at once",
         first(
             "<Item><Caption>1</Caption><Item><Caption>2</Caption><Item><Caption>3</Caption></Item></Item>"
             "<Item><Caption>2b</Caption></Item></Item><Item><Caption>R</Caption><Item><Caption>R1</Caption>"
             "<Item><Caption>R2</Caption></Item></Item></Item><Item><Caption>S</Caption></Item>"),
         "1 | .2 | ..3 | .2b | R | .R1 | ..R2 | S", ""},
        {"tags outside items mean nothing",
         first("junk <Caption>X</Caption><Item><Caption>A</Caption></Item> tail"), "A", ""},
        {"NUL before the section's end ends the text", first("<Item><Caption>A</Caption></Item>\0"s), "", ""},
        {"NUL after the section is harmless", first("<Item><Caption>A</Caption></Item>") + "\0<Dorv>"s, "A",
         ""},
    };
    for (const Case& c : cases) {
        Book book(c.file);
        // The dump lists roots apart with " | ", puts a dot before a child for each level, and
        // adds ":text" when there is a text.
        EXPECT_EQ(dump(book.first), c.first) << c.what;
        EXPECT_EQ(dump(book.second), c.second) << c.what;
    }
}

// Long texts are unescaped a block of bytes at a time; an escape must come back wherever it falls
// against those blocks, and an "&" near the end must not be read past.
TEST(DataFileReaderTest, escapesAtEveryOffsetOfALongText_comeBack) {
    // Padding of 0 to 39 bytes moves each escape across every position within a block.
    for (std::size_t offset = 0; offset < 40; ++offset) {
        const std::string pad(offset, 'x');
        const struct {
            std::string stored;
            // "&lt" without a semicolon, "&amp;" and a lone "&" at the end all stay as they are;
            // only complete &lt; and &gt; turn into brackets.
            std::string read;
        } cases[] = {
            {pad + "&lt;b&gt;" + pad, pad + "<b>" + pad},
            {pad + "&lt&gt;&", pad + "&lt>&"},
            {pad + "&amp;&l", pad + "&amp;&l"},
        };
        for (const auto& c : cases) {
            Book book(first("<Item><Caption>A</Caption><Text>" + c.stored + "</Text></Item>"));
            ASSERT_EQ(book.first.count(), 1);
            // The text read is kept as the payload's html.
            EXPECT_EQ(book.first.firstRoot()->info()->html, c.read) << c.stored;
        }
    }
}

// A section cut short has no closing item tag after the last items. Read literally, such an item
// would be lowered once for every closing tag of the section and mostly dropped; here it nests under
// the item read last, as if its closing tag lay beyond it, which keeps what a truncated file holds.
TEST(DataFileReaderTest, itemWithNoClosingTagAfterIt_nestsUnderItemReadLast) {
    // No closing tag follows B, C or D, so each nests under the one before and nothing is skipped.
    Book book(first("<Item><Caption>A</Caption></Item><Item><Caption>B</Caption><Item><Caption>C</Caption>"
                    "<Item><Caption>D</Caption>"));
    EXPECT_EQ(dump(book.first), "A | B | .C | ..D");
    EXPECT_EQ(book.report.first.skippedNegativeLevel, 0);
}

TEST(DataFileReaderTest, report_tellsWhatWasPassedOverSilently) {
    Book book(
        first("<Item><Caption>A</Caption></Item></Item>" // texted by the next text; one closing tag too many
              "<Item><Caption>B</Caption></Item>"        // level -1: skipped
              "<Item><Caption>C</Caption>"               // still -1: skipped
              "<Item><Text>t</Text>"                     // nests: a root, captioned by G
              "<Item><Caption>G</Caption><Text>g</Text></Item></Item>"
              "<Item></Item>" // captioned and texted by Z
              "<Item><Caption>Z</Caption><Text>z</Text></Item>") +
        "<Dorv>");
    // Node indexes in the report follow this order: 0 A, 1 the item captioned by G, 2 its child G,
    // 3 the empty item, 4 Z.
    EXPECT_EQ(dump(book.first), "A:t | G:t | .G:g | Z:z | Z:z");
    EXPECT_TRUE(book.report.first.found);
    EXPECT_FALSE(book.report.second.found);
    // B and C, read while the level was -1.
    EXPECT_EQ(book.report.first.skippedNegativeLevel, 2);
    EXPECT_EQ(book.report.first.captionFromLaterItem, (std::vector<int>{1, 3}));
    EXPECT_EQ(book.report.first.textFromLaterItem, (std::vector<int>{0, 3}));
}

TEST(DataFileReaderTest, loadSection_appendsAfterNodesAlreadyThere) {
    ArticleTree tree;
    tree.addRoot("Old", std::make_unique<ArticlePayload>());
    SectionReport report;
    // Only the second section is read, and its nodes come after "Old", which stays first.
    loadSection("<Dorv><Item><Text>t</Text><Item><Caption>N</Caption></Item></Item></Dorv>", kSecondSection,
                tree, &report);
    EXPECT_EQ(dump(tree), "Old | N:t | .N");
    // The index counts from the start of the tree, so the new root is 1, not 0.
    EXPECT_EQ(report.captionFromLaterItem, (std::vector<int>{1}));
    // The new child hangs under the new root at index 1, not under "Old".
    EXPECT_EQ(tree.absoluteIndex(*tree.nodeAt(2).parent()), 1);
}

TEST(DataFileReaderTest, openingTagsOnly_buildOneDeepChainQuickly) {
    std::string items;
    for (int i = 0; i < 200'000; ++i)
        items += "<Item>";
    // No tag ever closes, so each item nests under the one before and item i ends at level i.
    Book book(first(items));
    EXPECT_EQ(book.first.count(), 200'000);
    EXPECT_EQ(book.first.nodeAt(199'999).level(), 199'999);
}

TEST(DataFileReaderTest, readFileBytes_readsTheWholeFileOrSaysWhyNot) {
    const std::string path = testing::TempDir() + "reader_test_file.dat";
    // NUL, CR, LF and 0xFF among the bytes show they are returned raw; the padding makes the file
    // larger than a small buffer.
    const std::string content = "abc\0\r\n\xFF"s + std::string(100'000, 'x');
    std::ofstream(path, std::ios::binary) << content;
    EXPECT_EQ(readFileBytes(path), content);
    // The file is removed, so the next read must fail and give the system's reason.
    std::remove(path.c_str());

    try {
        readFileBytes(path);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path + "\". No such file or directory");
    }
    try {
        readFileBytes(testing::TempDir());
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + testing::TempDir() + "\". Is a directory");
    }
}

using DataFileReadTest = zelmara::test::TempFolder;

// Each would block in open() or read on for ever if it were opened like a file.
TEST_F(DataFileReadTest, anythingButARegularFile_refusedAtOnce) {
    struct Case {
        const char* what;
        std::function<std::filesystem::path(const std::filesystem::path& folder)> make;
        std::string reason;
    };
    // Each case returns the path to read and the reason the message must give.
    const Case cases[] = {
        {"a FIFO",
         [](const auto& folder) {
             ::mkfifo((folder / "pipe").c_str(), 0666);
             return folder / "pipe";
         },
         "Is a named pipe, not a regular file"},
        {"a link to a FIFO",
         [](const auto& folder) {
             ::mkfifo((folder / "pipe").c_str(), 0666);
             // The symbolic link is followed, and the FIFO it points at is refused.
             std::filesystem::create_symlink("pipe", folder / "Morlenka.dat");
             return folder / "Morlenka.dat";
         },
         "Is a named pipe, not a regular file"},
        {"an endless device", [](const auto&) { return std::filesystem::path("/dev/zero"); },
         "Is a device, not a regular file"},
        {"a socket",
         [](const auto& folder) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string path = (folder / "socket").string();
             // At most size minus one bytes are copied, so the zeroed address keeps its
             // terminating NUL.
             path.copy(address.sun_path, sizeof address.sun_path - 1);
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             // Binding creates the socket file in the folder, and it stays there after the
             // descriptor is closed.
             EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
             return folder / "socket";
         },
         "Is a socket, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        const std::filesystem::path path = c.make(folder);
        try {
            readFileBytes(path);
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            // The message is always "Cannot open file", the quoted path, then the reason.
            EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path.string() + "\". " + c.reason);
        }
    }
}

// Reading a file gives the memory of the bytes it has passed back while the trees grow; the trees
// must be those of the same bytes read in memory. Books of several megabytes, so that memory is
// given back, in the shapes where the file's bytes are needed in another order.
TEST_F(DataFileReadTest, largeFile_readsAsItsBytesDo) {
    // Items of about 1 KB with escaped tags, nested three deep.
    const auto items = [](const std::string& name, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            const std::string text = "&lt;p&gt;" + name + std::to_string(i) + " " + std::string(900, 'x') +
                                     " &amp; &lt;b&gt;y&lt;/b&gt;&lt;/p&gt;";
            out += "<Item>\r\n  <Caption>" + name + std::to_string(i) + "</Caption>\r\n  <Text>\r\n" + text +
                   "\r\n  </Text>\r\n";
            if (i % 3 != 2)
                continue;
            out += "</Item>\r\n</Item>\r\n</Item>\r\n";
        }
        return out;
    };
    // 6,000 and 3,000 items of about 1 KB, so the file runs to several megabytes.
    const std::string many = items("a", 6'000);
    const std::string some = items("b", 3'000);
    const std::string lfOnly = [&] {
        std::string out = "<Morlenka>\n" + many + "</Morlenka>\n<Dorv>\n" + some + "</Dorv>\n";
        // Removing every CR leaves lines ending in LF alone.
        std::erase(out, '\r');
        return out;
    }();
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"sections in order", "<Morlenka>\r\n" + many + "</Morlenka>\r\n<Dorv>\r\n" + some + "</Dorv>\r\n"},
        {"second section first",
         "<Dorv>\r\n" + some + "</Dorv>\r\n<Morlenka>\r\n" + many + "</Morlenka>\r\n"},
        // A caption naming the second section's tag starts that section inside the first one.
        {"second section inside the first", "<Morlenka>\r\n<Item><Caption><Dorv></Caption></Item>\r\n" +
                                                many + "</Morlenka>\r\n<Dorv>\r\n" + some + "</Dorv>\r\n"},
        {"lines ending in LF", lfOnly},
        {"text cut by a NUL",
         "<Morlenka>\r\n" + many + "</Morlenka>\r\n<Dorv>\r\n" + some + "\0</Dorv>\r\n"s},
    };
    const auto path = folder / "Morlenka.dat";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, c.bytes);
        Book inMemory(c.bytes);
        ArticleTree first, second;
        BookReport report;
        // The same bytes read from the file must give the same trees and report as the read in
        // memory.
        readBookFile(path, first, second, &report);
        EXPECT_GT(first.count() + second.count(), 0);
        EXPECT_EQ(dump(first), dump(inMemory.first));
        EXPECT_EQ(dump(second), dump(inMemory.second));
        EXPECT_EQ(report.first.found, inMemory.report.first.found);
        EXPECT_EQ(report.second.textFromLaterItem, inMemory.report.second.textFromLaterItem);
    }
}

// A large file is read in ranges at once; each byte must land at its own place, whatever the sizes.
TEST_F(DataFileReadTest, fileReadInRanges_comesBackByteForByte) {
    const auto path = folder / "Morlenka.dat";
    // 32 MiB and then 50 MiB plus 12,345 bytes, so the last range is only part of one.
    for (const std::size_t size : {std::size_t{32} << 20, (std::size_t{50} << 20) + 12'345}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        // The seed is the size, so the two files differ but each run is the same.
        std::mt19937 random(static_cast<unsigned>(size));
        for (char& c : bytes)
            c = static_cast<char>(random());
        writeFile(path, bytes);
        // Compared inside EXPECT_TRUE, so a mismatch gives just false instead of printing tens of
        // megabytes.
        EXPECT_TRUE(readFileBytes(path) == bytes);
    }
}

// The tool's resave writes each root as soon as it is told of it, on another thread: a root told must
// be complete, and never touched again.
TEST_F(DataFileReadTest, progress_tellsOfEachRootAndTreeOnceComplete) {
    const std::string morlenka =
        "<Morlenka><Item><Caption>a</Caption><Item><Caption>a1</Caption></Item></Item>"
        "<Item><Caption>b</Caption><Item><Caption>b1</Caption><Item><Caption>b2"
        "</Caption></Item></Item></Item></Morlenka>";
    const std::string dorv = "<Dorv><Item><Caption>c</Caption></Item></Dorv>";
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> told; // root captions with their subtree sizes, and "first"/"second"
    } cases[] = {
        {"sections in order", morlenka + "\r\n" + dorv, {"a 2", "b 3", "first", "c 1", "second"}},
        {"second section first", dorv + morlenka, {"c 1", "second", "a 2", "b 3", "first"}},
        {"no first section", dorv, {"first", "c 1", "second"}},
        {"no second section, lines ending in LF", morlenka + "\n", {"second", "a 2", "b 3", "first"}},
    };
    const auto path = folder / "Morlenka.dat";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, c.bytes);
        ArticleTree first, second;
        std::vector<std::string> told;
        std::vector<const ArticleNode*> roots;
        // Counts the root and every node below it, using a stack and adding one for each child
        // pushed.
        const auto nodesIn = [](const ArticleNode& root) {
            int count = 1;
            std::vector<const ArticleNode*> stack{&root};
            while (!stack.empty()) {
                const ArticleNode* node = stack.back();
                stack.pop_back();
                for (int i = 0; i < node->childCount(); ++i, ++count)
                    stack.push_back(node->child(i));
            }
            return count;
        };
        // One callback for each complete root and one for each finished tree.
        const ReadingProgress progress{
            [&](const ArticleTree&, const ArticleNode& root) {
                told.push_back(root.caption() + " " + std::to_string(nodesIn(root)));
                roots.push_back(&root);
            },
            [&](const ArticleTree& tree) { told.push_back(&tree == &first ? "first" : "second"); }};
        readBookFile(path, first, second, nullptr, &progress);
        EXPECT_EQ(told, c.told);
        // Told in the order of the trees, each with what it holds in the end.
        std::vector<const ArticleNode*> inTrees;
        for (const ArticleTree* tree : {&first, &second})
            for (const ArticleNode* root = tree->firstRoot(); root; root = root->nextSibling())
                inTrees.push_back(root);
        // Sorting the addresses compares the two sets whatever their order: the roots reported
        // must be the very nodes the trees hold at the end.
        std::sort(inTrees.begin(), inTrees.end(), std::less<>());
        std::sort(roots.begin(), roots.end(), std::less<>());
        EXPECT_EQ(roots, inTrees);
    }
}

// A sparse file as large as the memory: allocating for it would abort the program.
TEST_F(DataFileReadTest, fileLargerThanTheMemoryCanHold_refusedAsTooLarge) {
    const auto path = folder / "Morlenka.dat";
    // Physical memory in bytes: page count times page size.
    const auto memory = static_cast<off_t>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
    writeFile(path, "<Morlenka>");
    // Truncate extends the file to that size as a sparse file, so it takes almost no disk.
    ASSERT_EQ(::truncate(path.c_str(), memory), 0);
    ArticleTree first, second;
    try {
        readBookFile(path, first, second);
        ADD_FAILURE() << "read";
    } catch (const Error& e) {
        // Refused as "File too large" before anything is allocated for it, and both trees stay
        // empty.
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path.string() + "\". File too large");
    }
    EXPECT_EQ(first.count() + second.count(), 0);
}
