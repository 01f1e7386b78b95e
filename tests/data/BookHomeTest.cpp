/*
 * Checks how the program chooses the folder its book lives in. userBookFolder derives a per-user
 * folder from the XDG_DATA_HOME and HOME values, installedSampleBook places the sample under the
 * program's prefix, and prepareBookHome picks between the book beside the program and the user
 * folder, copying a book into the user folder when that folder has none. The fixture builds an
 * installation inside a temporary folder, can strip its write permission, and compares snapshots
 * of whole trees to prove that nothing else was written. TearDown gives the owner back every
 * permission so the tree can be removed.
 */
#include "zelmara/data/BookHome.h"
#include "zelmara/data/Error.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

using namespace zelmara;

namespace {

// Every file and folder under `root` with the files' bytes, to show that nothing was written.
std::map<std::string, std::string> snapshot(const std::filesystem::path& root) {
    // Keys are paths relative to `root`; a folder maps to "<folder>" and a file to its bytes, so
    // equal maps mean the same names and the same contents.
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // The stream is opened for each entry but read only for files.
        std::ifstream in(entry.path(), std::ios::binary);
        entries[entry.path().lexically_relative(root).string()] =
            entry.is_directory()
                ? "<folder>"
                : std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return entries;
}

// An installed program: <prefix>/bin with no book, the sample in <prefix>/share/zelmara/sample.
class BookHomeTest : public zelmara::test::TempFolder {
protected:
    // Layout: prefix "usr", program "usr/bin" with no book, the sample in
    // "usr/share/zelmara/sample", and the user folder "home/.local/share/zelmara", which is not
    // created here.
    void SetUp() override {
        TempFolder::SetUp();
        prefix = folder / "usr";
        program = prefix / "bin";
        sample = prefix / "share" / "zelmara" / "sample" / "Morlenka.dat";
        user = folder / "home" / ".local" / "share" / "zelmara";
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(sample.parent_path());
        writeFile(sample, "sample book");
    }
    // Owner permissions go back on the top folder first so the iterator can enter it, then on each
    // entry, before the base TearDown removes the tree; a folder left read-only could not have its
    // entries deleted.
    void TearDown() override {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add);
        TempFolder::TearDown();
    }
    // Removes every write bit from each entry below `root`, then from `root` itself; listing and
    // entering folders need only read and execute, so the walk still works.
    static void makeReadOnly(const std::filesystem::path& root) {
        constexpr auto anyWrite = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                  std::filesystem::perms::others_write;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            std::filesystem::permissions(entry.path(), anyWrite, std::filesystem::perm_options::remove);
        std::filesystem::permissions(root, anyWrite, std::filesystem::perm_options::remove);
    }

    std::filesystem::path prefix, program, sample, user;
};

} // namespace

// An absolute XDG_DATA_HOME wins and gets "zelmara" appended; an empty or relative one falls back
// to HOME plus ".local/share/zelmara". For example, {"data", "/home/reader"} gives
// "/home/reader/.local/share/zelmara". When no absolute value is left, the result is an empty
// path.
TEST(UserBookFolderTest, followsXdgDataHome_elseHome_ignoringRelativePaths) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        std::filesystem::path folder;
    };
    const Case cases[] = {
        {"/data", "/home/reader", "/data/zelmara"},
        {"/data", nullptr, "/data/zelmara"},
        {nullptr, "/home/reader", "/home/reader/.local/share/zelmara"},
        {"", "/home/reader", "/home/reader/.local/share/zelmara"},
        {"data", "/home/reader", "/home/reader/.local/share/zelmara"},
        {nullptr, "reader", ""},
        {"", "", ""},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(userBookFolder(c.xdgDataHome, c.home), c.folder)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

// The sample lies beside the program's folder: "/opt/zelmara/bin" goes up to "/opt/zelmara", then
// into "share/zelmara/sample/Morlenka.dat".
TEST(UserBookFolderTest, installedSampleLiesUnderTheProgramsPrefix) {
    EXPECT_EQ(installedSampleBook("/usr/bin"), "/usr/share/zelmara/sample/Morlenka.dat");
    EXPECT_EQ(installedSampleBook("/opt/zelmara/bin"), "/opt/zelmara/share/zelmara/sample/Morlenka.dat");
}

// The book is found under the upper-case spelling "MORLENKA.DAT". Because the program's folder is
// writable, that folder is used and the user folder is never created.
TEST_F(BookHomeTest, bookBesideAWritableProgram_isUsedInPlace_userFolderUntouched) {
    writeFile(program / "MORLENKA.DAT", "carried book");
    const BookHome home = prepareBookHome(program, true, user);
    EXPECT_EQ(home.folder, program);
    EXPECT_TRUE(home.copiedFrom.empty());
    EXPECT_FALSE(std::filesystem::exists(user));
}

// canWriteFolder on the read-only installation decides the second argument of prepareBookHome.
TEST_F(BookHomeTest, firstStartOfAnInstalledProgram_copiesTheSampleIntoANewUserFolder_installationUnwritten) {
    makeReadOnly(prefix);
    const auto installed = snapshot(prefix);

    const BookHome home = prepareBookHome(program, canWriteFolder(program), user);
    EXPECT_EQ(home.folder, user);
    EXPECT_EQ(home.copiedFrom, sample);
    // Only "home" and "usr" sit at the top of the temporary folder, so nothing was written beside
    // them.
    EXPECT_EQ(names(), (std::vector<std::string>{"home", "usr"}));
    EXPECT_EQ(readFile(user / "Morlenka.dat"), "sample book");
    EXPECT_EQ(snapshot(user).size(), 1u) << "no temporary file left behind";
    // The copy is writable by its owner, even though the sample it came from had every write bit
    // removed.
    EXPECT_TRUE((std::filesystem::status(user / "Morlenka.dat").permissions() &
                 std::filesystem::perms::owner_write) != std::filesystem::perms::none);

    // Later starts keep the user's book as it is.
    writeFile(user / "Morlenka.dat", "edited book");
    // With a book already in the user folder, copiedFrom stays empty and the edited bytes survive.
    const BookHome again = prepareBookHome(program, false, user);
    EXPECT_EQ(again.folder, user);
    EXPECT_TRUE(again.copiedFrom.empty());
    EXPECT_EQ(readFile(user / "Morlenka.dat"), "edited book");
    EXPECT_EQ(snapshot(prefix), installed);
}

// A book beside a program that cannot be written to is copied, and the original stays where it
// was.
TEST_F(BookHomeTest, bookBesideAReadOnlyProgram_isCopiedToTheUserFolder) {
    writeFile(program / "Morlenka.dat", "carried book");
    const BookHome home = prepareBookHome(program, false, user);
    EXPECT_EQ(home.folder, user);
    EXPECT_EQ(home.copiedFrom, program / "Morlenka.dat");
    EXPECT_EQ(readFile(user / "Morlenka.dat"), "carried book");
    EXPECT_EQ(readFile(program / "Morlenka.dat"), "carried book");
}

// A lower-case "morlenka.dat" counts as the user's book, so the sample is not copied and no second
// spelling appears.
TEST_F(BookHomeTest, userBookUnderAnySpelling_isKeptAndNothingIsCopied) {
    std::filesystem::create_directories(user);
    writeFile(user / "morlenka.dat", "saved book");
    const BookHome home = prepareBookHome(program, false, user);
    EXPECT_EQ(home.folder, user);
    EXPECT_TRUE(home.copiedFrom.empty());
    EXPECT_EQ(snapshot(user), (std::map<std::string, std::string>{{"morlenka.dat", "saved book"}}));
}

// Here the user folder also holds the installation's "sample" subfolder. The book is still copied
// to its own name, and editing it leaves the sample's bytes unchanged.
TEST_F(BookHomeTest, installationInTheUsersOwnLocalFolder_keepsSampleAndBookApart) {
    // cmake --install --prefix ~/.local: the installation's share/zelmara is the user's data folder.
    const std::filesystem::path local = folder / "home" / ".local";
    std::filesystem::create_directories(local / "bin");
    std::filesystem::create_directories(local / "share" / "zelmara" / "sample");
    writeFile(local / "share" / "zelmara" / "sample" / "Morlenka.dat", "sample book");

    const BookHome home = prepareBookHome(local / "bin", true, user);
    EXPECT_EQ(home.folder, user);
    EXPECT_EQ(readFile(user / "Morlenka.dat"), "sample book");
    writeFile(user / "Morlenka.dat", "edited book");
    EXPECT_EQ(readFile(local / "share" / "zelmara" / "sample" / "Morlenka.dat"), "sample book");
}

// Without any sample, the user folder is still created, empty and ready for the first save.
TEST_F(BookHomeTest, noSampleAnywhere_userFolderIsMadeForTheFirstSave_treesStartEmpty) {
    std::filesystem::remove(sample);
    const BookHome home = prepareBookHome(program, true, user);
    EXPECT_EQ(home.folder, user);
    EXPECT_TRUE(home.copiedFrom.empty());
    EXPECT_TRUE(std::filesystem::is_directory(user));
    EXPECT_TRUE(snapshot(user).empty());
}

// A plain file stands where the user folder should be, so creating the folder fails with "Not a
// directory" in the message, and the snapshot shows nothing was changed.
TEST_F(BookHomeTest, userFolderCannotBeMade_throwsAndWritesNothing) {
    std::filesystem::create_directories(user.parent_path());
    writeFile(user, "a file where the folder should be");
    const auto before = snapshot(folder);
    try {
        prepareBookHome(program, false, user);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create folder \"" + user.string() + "\". Not a directory");
    }
    EXPECT_EQ(snapshot(folder), before);

    // An empty user folder path throws as well.
    EXPECT_THROW(prepareBookHome(program, false, {}), Error);
}

// A folder that does not exist counts as not writable. The read-only check is skipped for root,
// whom permission bits do not stop.
TEST_F(BookHomeTest, canWriteFolder_followsTheFoldersPermissions) {
    EXPECT_TRUE(canWriteFolder(program));
    EXPECT_FALSE(canWriteFolder(folder / "missing"));
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into read-only folders";
    makeReadOnly(prefix);
    EXPECT_FALSE(canWriteFolder(program));
}
