#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/Error.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zelmara;

namespace {

std::unique_ptr<TInfo> info(std::string text = {}) {
    return std::make_unique<TInfo>(TInfo{std::move(text)});
}

const std::string kEmptyBook = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                               "<MorlenkaDorv>\r\n"
                               "<Morlenka>\r\n"
                               "</Morlenka>\r\n"
                               "\r\n"
                               "<Dorv>\r\n"
                               "</Dorv>\r\n"
                               "</MorlenkaDorv>\r\n";

mode_t modeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(DataFileWriterTest, emptyTrees_giveSectionTagsOnly) {
    ArticleTree first, second;
    EXPECT_EQ(bookBytes(first, second), kEmptyBook);
}

TEST(DataFileWriterTest, writesExactBytes_indentingByLevelAndEscapingTexts) {
    ArticleTree first, second;
    ArticleNode& r = first.addRoot("R", info(" \r\n<b>x</b> & y\t\r\n"));
    ArticleNode& c1 = first.addChild(r, "C1", info());
    first.addChild(c1, "  spaced  ", info(" \r\n \t"));
    first.addRoot("S", info("l1\r\nl2\nl3"));
    ArticleNode& d = second.addRoot("<D> & &lt;", info("&lt;"));
    releasePayload(second.addChild(d, "", info("gone")));

    const std::string expected = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                 "<MorlenkaDorv>\r\n"
                                 "<Morlenka>\r\n"
                                 "<Item>\r\n"
                                 "  <Caption>R</Caption>\r\n"
                                 "  <Text>\r\n"
                                 "&lt;b&gt;x&lt;/b&gt; & y\r\n"
                                 "  </Text>\r\n"
                                 "    <Item>\r\n"
                                 "      <Caption>C1</Caption>\r\n"
                                 "      <Text>\r\n"
                                 "      </Text>\r\n"
                                 "      <Item>\r\n"
                                 "        <Caption>  spaced  </Caption>\r\n"
                                 "        <Text>\r\n"
                                 "        </Text>\r\n"
                                 "      </Item>\r\n"
                                 "    </Item>\r\n"
                                 "</Item>\r\n"
                                 "<Item>\r\n"
                                 "  <Caption>S</Caption>\r\n"
                                 "  <Text>\r\n"
                                 "l1\r\nl2\nl3\r\n"
                                 "  </Text>\r\n"
                                 "</Item>\r\n"
                                 "</Morlenka>\r\n"
                                 "\r\n"
                                 "<Dorv>\r\n"
                                 "<Item>\r\n"
                                 "  <Caption><D> & &lt;</Caption>\r\n"
                                 "  <Text>\r\n"
                                 "&lt;\r\n"
                                 "  </Text>\r\n"
                                 "    <Item>\r\n"
                                 "      <Caption></Caption>\r\n"
                                 "      <Text>\r\n"
                                 "      </Text>\r\n"
                                 "    </Item>\r\n"
                                 "</Item>\r\n"
                                 "</Dorv>\r\n"
                                 "</MorlenkaDorv>\r\n";
    EXPECT_EQ(bookBytes(first, second), expected);
}

TEST(DataFileWriterTest, textsLargerThanTheBuffer_arriveWhole) {
    ArticleTree first, second;
    std::string big;
    for (int i = 0; big.size() < 5'000'000; ++i)
        big += "line " + std::to_string(i) + " <p>\r\n";
    big += "end";
    first.addRoot("Big", info(big));
    std::string escaped;
    for (char c : big)
        escaped += c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : std::string(1, c);
    std::string expected = kEmptyBook;
    expected.insert(expected.find("</Morlenka>"), "<Item>\r\n  <Caption>Big</Caption>\r\n  <Text>\r\n" +
                                                      escaped + "\r\n  </Text>\r\n</Item>\r\n");
    EXPECT_TRUE(bookBytes(first, second) == expected);
}

TEST(DataFileWriterTest, fdSinkOnAFullDisk_throwsStreamWriteError) {
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    ArticleTree first, second;
    first.addRoot("A", info("text"));
    FdSink sink(fd);
    EXPECT_EQ(errorOf([&] { writeBook(first, second, sink); }), "Stream write error");
    ::close(fd);
}

using DataFileSaveTest = zelmara::test::TempFolder;

TEST_F(DataFileSaveTest, replacesTheFileKeepingItsPermissions) {
    const auto path = folder / "morlenka.dat";
    writeFile(path, "old");
    ::chmod(path.c_str(), 0604);
    ArticleTree first, second;
    first.addRoot("A", info("a"));
    saveBookFile(path, first, second);
    EXPECT_EQ(readFile(path), bookBytes(first, second));
    EXPECT_EQ(modeOf(path), 0604u);
    EXPECT_EQ(names(), (std::vector<std::string>{"morlenka.dat"}));
}

TEST_F(DataFileSaveTest, newFile_getsDefaultPermissionsUnderTheUmask) {
    const mode_t old = ::umask(027);
    ArticleTree first, second;
    saveBookFile(folder / "morlenka.dat", first, second);
    ::umask(old);
    EXPECT_EQ(readFile(folder / "morlenka.dat"), kEmptyBook);
    EXPECT_EQ(modeOf(folder / "morlenka.dat"), 0640u);
}

TEST_F(DataFileSaveTest, folderMissing_cannotCreateFile) {
    const auto path = folder / "missing" / "morlenka.dat";
    ArticleTree first, second;
    EXPECT_EQ(errorOf([&] { saveBookFile(path, first, second); }),
              "Cannot create file \"" + path.string() + "\". No such file or directory");
    EXPECT_TRUE(names().empty());
}

TEST_F(DataFileSaveTest, targetIsAFolder_cannotCreateFileAndLeavesNothingBehind) {
    const auto path = folder / "morlenka.dat";
    std::filesystem::create_directory(path);
    ArticleTree first, second;
    EXPECT_EQ(errorOf([&] { saveBookFile(path, first, second); }),
              "Cannot create file \"" + path.string() + "\". Is a directory");
    EXPECT_EQ(names(), (std::vector<std::string>{"morlenka.dat"}));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// A file size limit makes the writes fail part way, as a full disk does.
TEST_F(DataFileSaveTest, writeFailingMidway_keepsTheOldFileAndLeavesNothingBehind) {
    const auto path = folder / "morlenka.dat";
    writeFile(path, "old content");
    ArticleTree first, second;
    first.addRoot("A", info(std::string(3'000'000, 'x')));

    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = 100'000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string error = errorOf([&] { saveBookFile(path, first, second); });
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(error, "Stream write error");
    EXPECT_EQ(readFile(path), "old content");
    EXPECT_EQ(names(), (std::vector<std::string>{"morlenka.dat"}));
}
