/*
 * Checks parseCommandLine, which takes the arguments, the current folder and the version string
 * and returns a CommandLine: whether to start, the book to open made absolute from the current
 * folder, text for standard output and standard error, and an exit code. Plain use starts with no
 * output, help and version stop with exit code 0, and misuse stops with exit code 2 and its reason
 * followed by the usage text.
 */
#include "zelmara/data/CommandLine.h"

#include <gtest/gtest.h>

using namespace zelmara;

namespace {

// A fixed current folder, so relative names have a known expected path.
const std::filesystem::path kHere = "/home/reader/books";

CommandLine parse(const std::vector<std::string>& args) {
    return parseCommandLine(args, kHere, "1.2.3");
}

bool startsWith(const std::string& text, const std::string& prefix) {
    // rfind starting at position 0 can only match at the very start.
    return text.rfind(prefix, 0) == 0;
}

} // namespace

TEST(CommandLineTest, startsOnTheNamedFile_relativeNamesFromTheCurrentFolder) {
    struct Case {
        std::vector<std::string> args;
        std::filesystem::path book;
    };
    // A lone "-" is an ordinary file name, and after "--" even names starting with a dash are
    // files; no arguments means no book.
    const Case cases[] = {
        {{}, ""},
        {{"my.dat"}, kHere / "my.dat"},
        {{"../other/Morlenka.dat"}, kHere / "../other/Morlenka.dat"},
        {{"/srv/books/book.dat"}, "/srv/books/book.dat"},
        {{"-"}, kHere / "-"},
        {{"--", "-book.dat"}, kHere / "-book.dat"},
        {{"--", "--help"}, kHere / "--help"},
        {{"книга.dat"}, kHere / "книга.dat"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_TRUE(line.start);
        EXPECT_EQ(line.bookFile, c.book);
        EXPECT_EQ(line.out + line.err, "");
    }
}

TEST(CommandLineTest, helpAndVersion_printOnStandardOutputAndEndWithoutError) {
    // Help wins over everything else on the line, including unknown options after it and extra
    // file names.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"book.dat", "--help"}, {"--help", "--bogus"}, {"one", "two", "-h"}}) {
        const CommandLine line = parse(args);
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_FALSE(line.start);
        EXPECT_EQ(line.exitCode, 0);
        EXPECT_TRUE(startsWith(line.out, "Usage: zelmara [FILE]\n"));
        EXPECT_EQ(line.err, "");
    }
    // --version also ignores a file name and prints the name and the version string that was
    // passed in.
    const CommandLine version = parse({"--version", "book.dat"});
    EXPECT_FALSE(version.start);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "zelmara 1.2.3\n");
    EXPECT_EQ(version.err, "");
}

TEST(CommandLineTest, wrongUse_saysWhyThenTheUsageOnStandardErrorWithExitCode2) {
    struct Case {
        std::vector<std::string> args;
        std::string firstLine;
    };
    // An error before --help still counts, options followed by "=value" are unknown, "--" does not
    // let a second file in, and an empty argument is refused as a name.
    const Case cases[] = {
        {{"--bogus"}, "zelmara: unknown option \"--bogus\""},
        {{"-x", "--help"}, "zelmara: unknown option \"-x\""},
        {{"--help=yes"}, "zelmara: unknown option \"--help=yes\""},
        {{"--version=2"}, "zelmara: unknown option \"--version=2\""},
        {{"-style", "fusion"}, "zelmara: unknown option \"-style\""},
        {{"a.dat", "b.dat"}, "zelmara: only one FILE can be opened"},
        {{"a.dat", "--", "b.dat"}, "zelmara: only one FILE can be opened"},
        {{""}, "zelmara: the FILE name is empty"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_FALSE(line.start);
        EXPECT_EQ(line.exitCode, 2);
        EXPECT_EQ(line.out, "");
        // The reason comes first, then a blank line, then the usage text.
        EXPECT_TRUE(startsWith(line.err, c.firstLine + "\n\nUsage: zelmara [FILE]\n")) << line.err;
        EXPECT_TRUE(line.bookFile.empty());
    }
}
