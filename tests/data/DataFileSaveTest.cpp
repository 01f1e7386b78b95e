/*
 * Tests of saving a book file in the fixture's temporary folder. A save leaves the new content at
 * the path, follows symbolic links to the final file, keeps its permissions and keeps earlier
 * versions as numbered backups. Stale temporaries named "." + file name + ".zelmara-" plus six
 * characters are removed, unless a lock shows another save is still using them. A save refuses,
 * and changes nothing, when the user may not write the file or its folder, when the name is not a
 * regular file, when the file has other hard links, or when the reported free space is too small.
 * IncrementalSave, which writes roots while they are still being read, must give the same file and
 * the same failures.
 */
#include "zelmara/data/Backups.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/Error.h"
#include "zelmara/data/FreeSpace.h"
#include "zelmara/data/StaleTemporaries.h"

#include "BookHelpers.h"
#include "OrdinaryUser.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zelmara;
using zelmara::test::errorOf;
using zelmara::test::info;
using zelmara::test::kEmptyBook;
using zelmara::test::modeOf;

namespace {

// What the tests below save: one article, unlike any old content they set up.
struct NewBook {
    // A book with one root, "A", in the first tree and an empty second tree.
    ArticleTree first, second;
    NewBook() { first.addRoot("A", info("new text")); }
    std::string bytes() const { return bookBytes(first, second); }
    void saveTo(const std::filesystem::path& path) const { saveBookFile(path, first, second); }
};

// The names are sorted so that comparisons do not depend on the order of the directory listing.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The error of `save` under a file size limit, which makes its writes fail part way, as a full disk does.
std::string errorUnderFileSizeLimit(rlim_t limit, const std::function<void()>& save) {
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the test
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = limit;
    // If the limit cannot be set, this message matches no expected error, so the calling check
    // fails instead of passing silently.
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0)
        return "the limit could not be set";
    // The limit applies to the whole process, so it and the signal handler are put back before any
    // check runs.
    const std::string error = errorOf(save);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    return error;
}

// If stat fails, the zeroed struct yields inode 0 and the EXPECT reports the failure.
ino_t inodeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_ino;
}

} // namespace

using DataFileSaveTest = zelmara::test::TempFolder;

TEST_F(DataFileSaveTest, replacesTheFileKeepingItsPermissions) {
    const auto path = folder / "morlenka.dat";
    // 0604 is unlike any default mode, so a matching mode afterwards shows that it was carried
    // over.
    writeFile(path, "old");
    ::chmod(path.c_str(), 0604);
    ArticleTree first, second;
    first.addRoot("A", info("a"));
    saveBookFile(path, first, second);
    EXPECT_EQ(readFile(path), bookBytes(first, second));
    EXPECT_EQ(modeOf(path), 0604u);
    EXPECT_EQ(names(), (std::vector<std::string>{"morlenka.dat", "morlenka.dat.1"})); // the old version kept
}

TEST_F(DataFileSaveTest, newFile_getsDefaultPermissionsUnderTheUmask) {
    // With umask 027, a new file made from 0666 comes out as 0666 & ~027 = 0640. The umask is
    // restored before the checks so that a failure cannot leave it changed.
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
    // Only the folder is there afterwards: no temporary file and no backup.
    EXPECT_EQ(names(), (std::vector<std::string>{"morlenka.dat"}));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// A file size limit makes the writes fail part way, as a full disk does.
TEST_F(DataFileSaveTest, writeFailingMidway_keepsTheOldFileAndLeavesNothingBehind) {
    const auto path = folder / "morlenka.dat";
    writeFile(path, "old content");
    ArticleTree first, second;
    // The 3,000,000-byte article is far above the 100,000-byte limit, so writing the temporary
    // fails part way through.
    first.addRoot("A", info(std::string(3'000'000, 'x')));

    EXPECT_EQ(errorUnderFileSizeLimit(100'000, [&] { saveBookFile(path, first, second); }),
              "Stream write error");
    EXPECT_EQ(readFile(path), "old content");
    // Neither a temporary file nor a backup remains after the failed write.
    EXPECT_EQ(names(), (std::vector<std::string>{"morlenka.dat"}));
}

TEST_F(DataFileSaveTest, staleTemporaries_removedAtStartAndAfterASave_lookAlikesLeft) {
    const auto path = folder / "morlenka.dat";
    // These two names match the pattern exactly: a hidden name, this file's name, ".zelmara-" and
    // six characters from mkstemp's set.
    const std::vector<std::string> stale = {".morlenka.dat.zelmara-AbC123", ".morlenka.dat.zelmara-000000"};
    std::vector<std::string> left = {
        "morlenka.dat",
        ".morlenka.dat.zelmara-AbC12",   // one character short
        ".morlenka.dat.zelmara-AbC1234", // one too many
        ".morlenka.dat.zelmara-AbC_23",  // not a character mkstemp uses
        ".morlenka.dat.backup",          // somebody else's naming
        ".morlenka.dat.AbC123",
        "morlenka.dat.zelmara-AbC123",  // not hidden
        ".Morlenka.dat.zelmara-AbC123", // another file's
        ".other.dat.zelmara-AbC123",
        ".morlenka.dat.zelmara-Dir123", // a folder
        ".morlenka.dat.zelmara-Lnk123", // a symbolic link, to the book itself
    };
    for (const std::string& name : left)
        writeFile(folder / name, "kept");
    // The Dir and Lnk names are remade as a folder and a symbolic link to show that only regular
    // files are removed.
    std::filesystem::remove(folder / ".morlenka.dat.zelmara-Dir123");
    std::filesystem::create_directory(folder / ".morlenka.dat.zelmara-Dir123");
    std::filesystem::remove(folder / ".morlenka.dat.zelmara-Lnk123");
    std::filesystem::create_symlink("morlenka.dat", folder / ".morlenka.dat.zelmara-Lnk123");
    // Sorted to match the order of names().
    std::sort(left.begin(), left.end());

    for (const std::string& name : stale)
        writeFile(folder / name, "partial");
    // The return value is the number of files removed, here 2.
    EXPECT_EQ(removeStaleTemporaries(path), stale.size());
    EXPECT_EQ(names(), left);
    // The book is still "kept" although a symbolic link to it has a matching name, so removal does
    // not follow links.
    EXPECT_EQ(readFile(path), "kept");

    // The stale files are made again to show that a save also clears them.
    for (const std::string& name : stale)
        writeFile(folder / name, "partial");
    const NewBook book;
    book.saveTo(path);
    // The backup is inserted at its sorted position so the expected list stays in the order
    // names() returns.
    left.insert(std::upper_bound(left.begin(), left.end(), "morlenka.dat.1"), "morlenka.dat.1"); // the backup
    EXPECT_EQ(names(), left);
    EXPECT_EQ(readFile(path), book.bytes());
}

TEST_F(DataFileSaveTest, staleTemporaries_leftWhileAnotherSaveIsUnderWayThere) {
    const auto path = folder / "morlenka.dat";
    const auto temporary = folder / ".morlenka.dat.zelmara-Other1";
    writeFile(path, "old");
    writeFile(temporary, "another instance is writing this");
    // What a save in another instance holds while its temporary exists.
    const int otherSave = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // A shared lock on the folder is treated as a sign that another save is under way, so the
    // cleanup leaves the matching temporary.
    ASSERT_EQ(::flock(otherSave, LOCK_SH), 0);

    EXPECT_EQ(removeStaleTemporaries(path), 0u);
    const NewBook book;
    book.saveTo(path); // saves run side by side
    EXPECT_EQ(readFile(path), book.bytes());
    EXPECT_TRUE(std::filesystem::exists(temporary));

    ::close(otherSave);
    // Once the lock is released, the same cleanup finds the temporary and removes it.
    EXPECT_EQ(removeStaleTemporaries(path), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"morlenka.dat", "morlenka.dat.1"}));
}

TEST_F(DataFileSaveTest, fileTheUserMayNotWrite_isNeverReplaced) {
    struct Case {
        const char* what;
        mode_t folderMode;
        mode_t fileMode;
        bool refused;
    };
    const Case cases[] = {
        {"read-only file in a writable folder", 0777, 0444, true},
        {"writable file in a read-only folder", 0555, 0666, true},
        {"writable file in a writable folder", 0777, 0666, false},
    };
    // 0711 lets the ordinary user pass through the test folder to reach each case's subfolder.
    std::filesystem::permissions(folder, std::filesystem::perms(0711));
    const NewBook book;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto sub = folder / c.what;
        const auto path = sub / "morlenka.dat";
        std::filesystem::create_directory(sub);
        writeFile(path, "old");
        ::chmod(path.c_str(), c.fileMode);
        ::chmod(sub.c_str(), c.folderMode);

        // asOrdinaryUser gives nullopt when the test cannot switch to an ordinary user, and then
        // the test is skipped. The error, the content and the listing are joined into one string
        // so that a single comparison reports them all.
        const std::optional<std::string> outcome = zelmara::test::asOrdinaryUser([&] {
            const std::string error = errorOf([&] { book.saveTo(path); });
            return error + " | " + readFile(path) + " | " + testing::PrintToString(namesIn(sub));
        });
        ::chmod(sub.c_str(), 0700);
        if (!outcome)
            GTEST_SKIP() << "running as root, and there is no user \"nobody\" to try this as";
        // A read-only folder is refused as well, because the temporary cannot be created beside
        // the file.
        const std::string expected =
            c.refused ? "Cannot create file \"" + path.string() + "\". Permission denied | old"
                      : "no error | " + book.bytes();
        // A save that goes ahead keeps the old version as a backup; a refused one leaves nothing.
        const std::vector<std::string> names =
            c.refused ? std::vector<std::string>{"morlenka.dat"}
                      : std::vector<std::string>{"morlenka.dat", "morlenka.dat.1"};
        EXPECT_EQ(*outcome, expected + " | " + testing::PrintToString(names));
        // The file's mode is unchanged whether or not the save went ahead.
        EXPECT_EQ(modeOf(path), c.fileMode);
    }
}

// With all three backups there, the oldest one's file is written over as the new version: nothing of
// what it held stays past the new end, and one that has another name as well is left alone.
TEST_F(DataFileSaveTest, oldestBackupWrittenOverAsTheNewVersion_exactlyAndOnlyWhenItIsItsOwn) {
    const auto path = folder / "morlenka.dat";
    const auto backup = [&](int generation) { return backupPath(path, generation); };
    writeFile(path, "v3");
    writeFile(backup(1), "v2");
    writeFile(backup(2), "v1");
    // The 100,000-byte oldest backup is longer than the new book, so any of its bytes left past
    // the new end would show in readFile(path).
    writeFile(backup(3), std::string(100'000, 'o'));
    const NewBook book;
    book.saveTo(path);
    EXPECT_EQ(readFile(path), book.bytes());
    // Each backup has moved up one generation: .1 holds v3, .2 holds v2 and .3 holds v1.
    EXPECT_EQ(readFile(backup(1)) + readFile(backup(2)) + readFile(backup(3)), "v3v2v1");
    EXPECT_EQ(names(), (std::vector<std::string>{"morlenka.dat", "morlenka.dat.1", "morlenka.dat.2",
                                                 "morlenka.dat.3"}));

    // A second name for .3, which now holds v1, means that file is not the save's own, so the next
    // save must not write over it.
    ASSERT_EQ(::link(backup(3).c_str(), (folder / "kept.dat").c_str()), 0);
    book.saveTo(path);
    EXPECT_EQ(readFile(folder / "kept.dat"), "v1");
    EXPECT_EQ(readFile(path), book.bytes());
    // After the second save, .2 holds v3 and .3 holds v2, while kept.dat still holds v1.
    EXPECT_EQ(readFile(backup(2)) + readFile(backup(3)), "v3v2");
}

// A folder others may write but not list (mode 0733): a killed save's temporary cannot be found by a
// listing there, so the next save tries the names a temporary takes.
TEST_F(DataFileSaveTest, killedSavesTemporary_inAFolderThatCannotBeListed_goesWithTheNextSave) {
    // 0711 lets the ordinary user reach drop, and 0733 on drop lets it create files there without
    // listing them.
    std::filesystem::permissions(folder, std::filesystem::perms(0711));
    const auto drop = folder / "drop";
    std::filesystem::create_directory(drop);
    ::chmod(drop.c_str(), 0733);
    const auto path = drop / "morlenka.dat";
    writeFile(path, "old");
    ::chmod(path.c_str(), 0666);
    // The name a killed save's temporary is expected to have, which the next save tries.
    const auto leftover = drop / ".morlenka.dat.zelmara-save00";
    const NewBook book;
    const std::optional<std::string> outcome = zelmara::test::asOrdinaryUser([&] {
        // The child is killed by the hook once the temporary is complete. _exit(0) runs only if
        // the hook never fires.
        const pid_t killed = ::fork();
        if (killed == 0) {
            // Step 1: the temporary written in full, not yet renamed.
            const SaveStepHook kill([](int step) {
                if (step == 1)
                    ::raise(SIGKILL);
            });
            book.saveTo(path);
            ::_exit(0);
        }
        ::waitpid(killed, nullptr, 0);
        // left records that the killed save really left its temporary.
        const bool left = std::filesystem::exists(leftover);
        std::error_code listing;
        // A failed listing is recorded in `listing`, which confirms the second save could not find
        // the leftover by listing the folder.
        std::filesystem::directory_iterator{drop, listing};
        const std::string error = errorOf([&] { book.saveTo(path); });
        return std::string(left ? "left" : "none") + " | " + (listing ? "not listed" : "listed") + " | " +
               error;
    });
    if (!outcome)
        GTEST_SKIP() << "running as root, and there is no user \"nobody\" to try this as";
    EXPECT_EQ(*outcome, "left | not listed | no error");
    EXPECT_EQ(readFile(path), book.bytes());
    // Only the book and one backup remain, so the second save removed the leftover without listing
    // the folder.
    EXPECT_EQ(namesIn(drop), (std::vector<std::string>{"morlenka.dat", "morlenka.dat.1"}));
}

// Another save holds its temporary until it is in place: a save beside it takes the next name, and
// a cleanup leaves it alone.
TEST_F(DataFileSaveTest, temporaryOfASaveUnderWay_isNeitherTakenNorRemoved) {
    const auto path = folder / "morlenka.dat";
    writeFile(path, "old");
    const auto busy = folder / ".morlenka.dat.zelmara-save00";
    writeFile(busy, "being written");
    const int otherSave = ::open(busy.c_str(), O_RDONLY);
    // An exclusive lock on a temporary stands for a save that is still writing it.
    ASSERT_EQ(::flock(otherSave, LOCK_EX), 0);

    const NewBook book;
    book.saveTo(path);
    EXPECT_EQ(readFile(path), book.bytes());
    // While the lock is held, the temporary is not counted as stale, and the save took another
    // name instead of overwriting it.
    EXPECT_EQ(removeStaleTemporaries(path), 0u);
    EXPECT_EQ(readFile(busy), "being written");

    ::close(otherSave);
    EXPECT_EQ(removeStaleTemporaries(path), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"morlenka.dat", "morlenka.dat.1"}));
}

TEST_F(DataFileSaveTest, symbolicLinks_keptAndTheirFinalTargetSaved) {
    struct Case {
        const char* what;
        // Links are made in data/, and each case's target lies under real/.
        std::vector<std::pair<std::string, std::string>> links; // in data/: name and what it points to
        std::string target;                                     // the final file, from the test's folder
        bool targetExists;
    };
    const std::string real = (folder / "real").string();
    const Case cases[] = {
        {"relative", {{"morlenka.dat", "../real/book.dat"}}, "real/book.dat", true},
        {"absolute", {{"morlenka.dat", real + "/book.dat"}}, "real/book.dat", true},
        {"chain", {{"morlenka.dat", "step.dat"}, {"step.dat", real + "/book.dat"}}, "real/book.dat", true},
        {"dangling", {{"morlenka.dat", "../real/new.dat"}}, "real/new.dat", false},
    };
    const NewBook book;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are rebuilt for each case so that no earlier case's files remain.
        std::filesystem::remove_all(folder / "data");
        std::filesystem::remove_all(folder / "real");
        std::filesystem::create_directory(folder / "data");
        std::filesystem::create_directory(folder / "real");
        for (const auto& [name, to] : c.links)
            std::filesystem::create_symlink(to, folder / "data" / name);
        const auto target = folder / c.target;
        if (c.targetExists) {
            writeFile(target, "old");
            ::chmod(target.c_str(), 0640);
        }
        // Left by a killed save through the link, beside the file it replaces.
        const std::string stale = "." + target.filename().string() + ".zelmara-Stale1";
        writeFile(folder / "real" / stale, "partial");

        // A cleanup given the link path finds the temporary beside the target.
        EXPECT_EQ(removeStaleTemporaries(folder / "data" / "morlenka.dat"), 1u);
        // The temporary is made again to show that a save through the link also clears it.
        writeFile(folder / "real" / stale, "partial");
        book.saveTo(folder / "data" / "morlenka.dat");

        EXPECT_EQ(readFile(target), book.bytes());
        if (c.targetExists) {
            EXPECT_EQ(modeOf(target), 0640u);
        }
        std::vector<std::string> links;
        for (const auto& [name, to] : c.links) {
            links.push_back(name);
            // Each link still points where it did, word for word.
            EXPECT_EQ(std::filesystem::read_symlink(folder / "data" / name).string(), to);
        }
        std::sort(links.begin(), links.end());
        EXPECT_EQ(namesIn(folder / "data"), links);
        // The backup goes beside the file that was replaced.
        std::vector<std::string> real{target.filename().string()};
        if (c.targetExists)
            real.push_back(target.filename().string() + ".1");
        EXPECT_EQ(namesIn(folder / "real"), real);
    }
}

TEST_F(DataFileSaveTest, somethingOtherThanAFileBehindTheName_refusedAndLeftAlone) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        std::string reason;
    };
    const Case cases[] = {
        {"a link to itself", [](const auto& p) { std::filesystem::create_symlink(p.filename(), p); },
         "Too many levels of symbolic links"},
        {"a FIFO", [](const auto& p) { ::mkfifo(p.c_str(), 0666); }, "Is a named pipe, not a regular file"},
        {"a link to a FIFO",
         [](const auto& p) {
             ::mkfifo((p.parent_path() / "pipe").c_str(), 0666);
             std::filesystem::create_symlink("pipe", p);
         },
         "Is a named pipe, not a regular file"},
    };
    const NewBook book;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        const auto path = folder / "morlenka.dat";
        c.make(path);
        const std::vector<std::string> before = names();
        EXPECT_EQ(errorOf([&] { book.saveTo(path); }),
                  "Cannot create file \"" + path.string() + "\". " + c.reason);
        // Whatever stood behind the name, the listing is exactly as it was before the save.
        EXPECT_EQ(names(), before);
    }
    // The FIFO behind the link is still there and still a FIFO.
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe"));
}

// A rename would leave the other names with the old text; the save refuses instead.
TEST_F(DataFileSaveTest, fileWithHardLinks_refusedAndLinksKept) {
    const auto path = folder / "morlenka.dat";
    const auto other = folder / "copy.dat";
    writeFile(path, "old");
    std::filesystem::create_hard_link(path, other);
    const NewBook book;
    EXPECT_EQ(errorOf([&] { book.saveTo(path); }),
              "Cannot create file \"" + path.string() +
                  "\". It has 2 hard links, which a save would split into separate files: remove the other "
                  "links, or make them symbolic links, and save again");
    // Both names still share one inode, so the link was not split.
    EXPECT_EQ(inodeOf(path), inodeOf(other));
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"copy.dat", "morlenka.dat"}));
}

TEST_F(DataFileSaveTest, bookLargerThanTheFreeSpace_refusedNamingBothFigures) {
    const auto path = folder / "morlenka.dat";
    const NewBook book;
    const std::uintmax_t size = book.bytes().size();
    struct Case {
        std::optional<std::uintmax_t> free;
        bool refused;
    };
    // One byte short and zero free are refused. Free space equal to the size fits, and nullopt,
    // meaning the space is unknown, lets the save go ahead.
    const Case cases[] = {{size - 1, true}, {0, true}, {size, false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.free));
        writeFile(path, "old");
        // The previous case's backup is removed so the expected listing holds for every case.
        std::filesystem::remove(folder / "morlenka.dat.1");
        std::vector<std::filesystem::path> asked;
        // The override replaces the free-space probe for as long as `probe` exists and records
        // each folder it is asked about.
        const FreeSpaceOverride probe([&](const std::filesystem::path& at) {
            asked.push_back(at);
            return c.free;
        });
        const std::string error = errorOf([&] { book.saveTo(path); });
        if (c.refused) {
            EXPECT_EQ(error, "Cannot create file \"" + path.string() +
                                 "\". No space left on device: the book takes " + std::to_string(size) +
                                 " bytes, and only " + std::to_string(*c.free) + " bytes are free there");
            EXPECT_EQ(readFile(path), "old");
        } else {
            EXPECT_EQ(error, "no error");
            EXPECT_EQ(readFile(path), book.bytes());
        }
        // The probe is asked exactly once, about the folder that holds the file.
        EXPECT_EQ(asked, std::vector<std::filesystem::path>{folder});
        // Nothing stray: only the backup of the version a save replaced.
        const std::vector<std::string> expected =
            c.refused ? std::vector<std::string>{"morlenka.dat"}
                      : std::vector<std::string>{"morlenka.dat", "morlenka.dat.1"};
        EXPECT_EQ(names(), expected);
    }
}

// The tool's resave writes each root as soon as it has been read; the file and the refusals are those
// of an ordinary save, in whatever order the reading tells of the trees.
namespace {

struct TwoTrees {
    ArticleTree first, second;
    // Each root of the first tree gets a child and a grandchild, the grandchild with empty info.
    // The second tree has only flat roots.
    TwoTrees(int firstRoots, int secondRoots) {
        for (int i = 0; i < firstRoots; ++i) {
            ArticleNode& root =
                first.addRoot("a" + std::to_string(i), info("<p>first " + std::to_string(i) + "</p>"));
            first.addChild(first.addChild(root, "child", info("c")), "grandchild", info());
        }
        for (int i = 0; i < secondRoots; ++i)
            second.addRoot("b" + std::to_string(i), info("second " + std::to_string(i)));
    }
    // Tells `save` of every root of `tree`, then of the tree.
    static void tell(IncrementalSave& save, const ArticleTree& tree) {
        // Roots are reported in sibling order, and then the whole tree is reported.
        for (const ArticleNode* root = tree.firstRoot(); root; root = root->nextSibling())
            save.rootRead(tree, *root);
        save.treeRead(tree);
    }
};

} // namespace

TEST_F(DataFileSaveTest, incrementalSave_rootsWrittenAsRead_giveTheSameFile) {
    const auto path = folder / "morlenka.dat";
    struct Case {
        const char* what;
        int firstRoots, secondRoots;
        // asRead false skips writeAsRead and the callbacks, so finish writes everything itself.
        bool asRead, secondFirst;
    };
    const Case cases[] = {
        {"both trees in the order of the file", 30, 20, true, false},
        {"the second tree read first", 30, 20, true, true},
        {"an empty first tree", 0, 20, true, false},
        {"an empty second tree, read first", 20, 0, true, true},
        {"nothing at all", 0, 0, true, false},
        {"both trees, nothing written as read", 30, 20, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TwoTrees book(c.firstRoots, c.secondRoots);
        writeFile(path, "old");
        std::filesystem::remove(folder / "morlenka.dat.1");

        IncrementalSave save(path);
        if (c.asRead) {
            save.writeAsRead(book.first, book.second);
            // secondFirst reverses the order in which the trees are reported.
            TwoTrees::tell(save, c.secondFirst ? book.second : book.first);
            TwoTrees::tell(save, c.secondFirst ? book.first : book.second);
        }
        save.finish(book.first, book.second);
        // The file must equal an ordinary save's bytes whatever the order of reporting.
        // EXPECT_TRUE keeps a failure from printing both files.
        EXPECT_TRUE(readFile(path) == bookBytes(book.first, book.second));
        EXPECT_EQ(names(), (std::vector<std::string>{"morlenka.dat", "morlenka.dat.1"}));
    }
}

TEST_F(DataFileSaveTest, incrementalSave_failingOrLeftUnfinished_keepsTheOldFileAndLeavesNothingBehind) {
    const auto path = folder / "morlenka.dat";
    ArticleTree first, second;
    // Two 3,000,000-byte articles, one per tree, so the 100,000-byte limit is hit during writing.
    first.addRoot("A", info(std::string(3'000'000, 'x')));
    second.addRoot("B", info(std::string(3'000'000, 'y')));
    const auto writeAsRead = [&] {
        IncrementalSave save(path);
        save.writeAsRead(first, second);
        TwoTrees::tell(save, first);
        TwoTrees::tell(save, second);
        save.finish(first, second);
    };
    writeFile(path, "old");

    // A write that fails part way is told as a full disk when the free space is too small for the book.
    {
        // The override reports zero free bytes, so the failed write is reported as a full disk.
        const FreeSpaceOverride full([](const std::filesystem::path&) { return std::uintmax_t{0}; });
        const std::string noRoom = "Cannot create file \"" + path.string() +
                                   "\". No space left on device: the book takes " +
                                   std::to_string(bookSize(first, second)) + " bytes, and only ";
        // Only the part of the message up to the free-space figure is compared.
        EXPECT_EQ(errorUnderFileSizeLimit(100'000, writeAsRead).substr(0, noRoom.size()), noRoom);
    }
    EXPECT_TRUE(readFile(path) == "old");
    EXPECT_EQ(names(), std::vector<std::string>{"morlenka.dat"});

    // Without the override, the same failure gives the plain stream error.
    EXPECT_EQ(errorUnderFileSizeLimit(100'000, writeAsRead), "Stream write error");
    EXPECT_TRUE(readFile(path) == "old");
    EXPECT_EQ(names(), std::vector<std::string>{"morlenka.dat"});

    {
        // The reading failed after the first tree: the save is dropped with the writing under way.
        IncrementalSave save(path);
        save.writeAsRead(first, second);
        TwoTrees::tell(save, first);
    }
    EXPECT_TRUE(readFile(path) == "old");
    EXPECT_EQ(names(), std::vector<std::string>{"morlenka.dat"});

    {
        // A reading that ends without telling of both trees fails the save instead of waiting for ever.
        IncrementalSave save(path);
        save.writeAsRead(first, second);
        TwoTrees::tell(save, first);
        // finish fails with the stream error when the second tree was never reported.
        EXPECT_EQ(errorOf([&] { save.finish(first, second); }), "Stream write error");
    }
    EXPECT_TRUE(readFile(path) == "old");
    EXPECT_EQ(names(), std::vector<std::string>{"morlenka.dat"});
}
