/*
 * Checks how a book file is read, how the version read from disk is recorded, and how saves guard
 * against changes made since that read. Reading through BookFile gives a BookRead holding whether
 * a book was found, its deepest level and a BookVersion: inode, size, modification time in
 * nanoseconds, content hash and whether only the hash can confirm it. changeOnDisk compares a kept
 * version with the file as it is now. saveBookFileIfUnchanged throws BookChangedError and writes
 * nothing when that comparison sees a change, and every save returns the version that the next
 * guarded save must be given.
 */
#include "zelmara/data/BookVersion.h"
#include "zelmara/data/Backups.h"
#include "zelmara/data/BookFile.h"
#include "zelmara/data/DataFileReader.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/NotABookError.h"

#include "BookHelpers.h"
#include "TempFolder.h"
#include "TreeDump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zelmara;
using zelmara::test::info;
using zelmara::test::kEmptyBook;

namespace {

class BookVersionTest : public zelmara::test::TempFolder {
protected:
    // The base SetUp runs first because `book` is built from the folder it provides; `first` gets
    // one root so saves have something to write.
    void SetUp() override {
        TempFolder::SetUp();
        book = folder / "book.dat";
        first.addRoot("Mine", info("my text"));
    }

    // Reads `book` as the window does and returns what was read.
    BookRead readBook() {
        // The trees are thrown away; only what the read reports about the file is returned.
        ArticleTree a, b;
        return BookFile::named(book).read(a, b);
    }

    std::filesystem::path book;
    ArticleTree first, second;
};

// One small book with a single root "Old" holding "old text", used as the file that was read in
// most cases.
const std::string kOldBook = zelmara::test::bookBytesOf("Old", "old text");

TEST_F(BookVersionTest, notABook_refusedByName_whileEveryBookAndBlankFileReadAsBefore) {
    struct Case {
        const char* what;
        std::string bytes;
        bool isBook;
        std::string firstTree;
    };
    // 200,000 pseudo-random bytes from a fixed seed, so every run checks the same noise; each byte
    // is taken from bits 16 and up of the state.
    std::string noise(200'000, '\0');
    unsigned state = 7;
    for (char& c : noise) {
        state = state * 1103515245 + 12345;
        c = static_cast<char>(state >> 16);
    }
    // A file is refused only when it is not blank yet holds no complete section; blank files are
    // empty books, and trailing bytes after a whole book do not stop it being read.
    const Case cases[] = {
        {"random bytes", noise, false, ""},
        {"a text without sections", "Список покупок\r\n", false, ""},
        {"section tags in another case", "<morlenka></morlenka><DORV></DORV>", false, ""},
        {"a book cut before its first section ends", kOldBook.substr(0, 80), false, ""},
        {"zeros, as a crash can leave a file", std::string(4096, '\0'), false, ""},
        {"an empty file", "", true, ""},
        {"blank lines only", "\r\n \t\n", true, ""},
        {"the empty book a save writes", kEmptyBook, true, ""},
        {"one section only", "<Dorv></Dorv>", true, ""},
        {"a book with a NUL after it", kOldBook + std::string(3, '\0') + "tail", true, "Old:old text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(book, c.bytes);
        ArticleTree a, b;
        if (c.isBook) {
            EXPECT_TRUE(BookFile::named(book).read(a, b).found);
            EXPECT_EQ(zelmara::test::dump(a), c.firstTree);
            continue;
        }
        // A non-book must throw rather than return; reaching ADD_FAILURE means it was read.
        try {
            BookFile::named(book).read(a, b);
            ADD_FAILURE() << "read as a book";
        } catch (const NotABookError& e) {
            EXPECT_EQ(e.file(), book);
            EXPECT_EQ(std::string(e.what()), "Файл \"" + book.string() +
                                                 "\" не похож на книгу: он не пуст, но в нём нет ни одного "
                                                 "из двух разделов, \"Морленка\" и \"Дорв\".");
        }
        // Checked after the throw as well: a refused file leaves both trees empty.
        EXPECT_EQ(a.count() + b.count(), 0);
    }
}

TEST_F(BookVersionTest, readingNotesTheFile_andTheDeepestLevel) {
    writeFile(book, kOldBook);
    struct stat st {};
    ASSERT_EQ(::stat(book.c_str(), &st), 0);
    // The stat taken before the read must agree with what the read recorded, so the version
    // describes this very file and not a later one.
    const BookRead read = readBook();
    EXPECT_TRUE(read.found);
    EXPECT_TRUE(read.version.exists);
    EXPECT_EQ(read.version.inode, st.st_ino);
    EXPECT_EQ(read.version.size, kOldBook.size());
    // The time is kept as a single count: seconds times 1,000,000,000 plus the nanoseconds.
    EXPECT_EQ(read.version.modifiedNs, st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec);
    EXPECT_EQ(read.version.contentHash, versionOnDisk(book).contentHash);
    // A lone root is level 0.
    EXPECT_EQ(read.deepestLevel, 0);

    // Large enough to be read in ranges on several cores at once, each hashing its own blocks: the hash
    // is still the file's, a stray byte anywhere changes it.
    std::string large = zelmara::test::bookBytesOf("Big", std::string((32 << 20) + 12345, 'x'));
    writeFile(book, large);
    const BookVersion largeRead = readBook().version;
    EXPECT_EQ(largeRead.contentHash, versionOnDisk(book).contentHash);
    // One byte changed halfway through must give another hash, so no block is left out of the
    // hash.
    large[large.size() / 2] = 'y';
    writeFile(book, large);
    EXPECT_NE(versionOnDisk(book).contentHash, largeRead.contentHash);

    // A chain of nodes, each below the one before.
    ArticleTree deep, none;
    ArticleNode* node = &deep.addRoot("0", info());
    // Root "0" plus 1500 nested children: the deepest node is at level 1500.
    for (int level = 1; level <= 1500; ++level)
        node = &deep.addChild(*node, std::to_string(level), info());
    saveBookFile(book, deep, none);
    EXPECT_EQ(readBook().deepestLevel, 1500);
    EXPECT_GE(readBook().deepestLevel, kDeeplyNested);

    // A folder without a data file: nothing read, and a file that appears there is a change.
    ArticleTree a, b;
    // A folder holding no data file reads as nothing: not found, no version, and -1 as the deepest
    // level.
    const BookRead nothing = BookFile::inFolder(folder / "empty").read(a, b);
    EXPECT_FALSE(nothing.found);
    EXPECT_FALSE(nothing.version.exists);
    EXPECT_EQ(nothing.deepestLevel, -1);
}

// Each case does something to the file after it was read; the check before a save says what it sees.
TEST_F(BookVersionTest, changeOnDisk_tellsWhatHappenedToTheFile) {
    // Sets both the access and the modification time to `seconds`, with zero nanoseconds.
    const auto setModified = [](const std::filesystem::path& path, time_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        DiskChange seen;
    };
    // Bytes decide: changed contents count as Changed even when the times are put back, while a
    // touch or a copy of the same bytes under a new inode counts as None; a missing file is
    // Removed.
    const Case cases[] = {
        {"nothing", [] {}, DiskChange::None},
        {"rewritten in place, same size",
         [&] { writeFile(book, zelmara::test::bookBytesOf("Old", "odd text")); }, DiskChange::Changed},
        {"rewritten with its times put back",
         [&] {
             writeFile(book, zelmara::test::bookBytesOf("Old", "odd text"));
             setModified(book, 1'000'000'000);
         },
         DiskChange::Changed},
        {"longer", [&] { writeFile(book, kOldBook + "\r\n"); }, DiskChange::Changed},
        {"touched only", [&] { setModified(book, 1'500'000'000); }, DiskChange::None},
        {"replaced by a copy of the same bytes",
         [&] {
             writeFile(folder / "copy", kOldBook);
             std::filesystem::rename(folder / "copy", book);
         },
         DiskChange::None},
        {"replaced by another book",
         [&] {
             writeFile(folder / "copy", zelmara::test::bookBytesOf("New", "new text"));
             std::filesystem::rename(folder / "copy", book);
         },
         DiskChange::Changed},
        {"removed", [&] { std::filesystem::remove(book); }, DiskChange::Removed},
        {"renamed away", [&] { std::filesystem::rename(book, folder / "elsewhere.dat"); },
         DiskChange::Removed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(book, kOldBook);
        // Dating the file long before the read lets the times alone prove a later write, so the
        // version must not need the hash.
        setModified(book, 1'000'000'000); // written long before it is read
        const BookVersion read = readBook().version;
        EXPECT_FALSE(read.confirmByHash);
        c.change();
        EXPECT_EQ(changeOnDisk(book, read), c.seen);
    }

    // Read just after it was written, a file whose times could not show a second write is confirmed
    // by its bytes.
    writeFile(book, kOldBook);
    // Read just after being written, the version falls back to comparing bytes, which is why the
    // same-size rewrite below is still seen.
    const BookVersion fresh = readBook().version;
    EXPECT_TRUE(fresh.confirmByHash);
    EXPECT_EQ(changeOnDisk(book, fresh), DiskChange::None);
    writeFile(book, zelmara::test::bookBytesOf("Old", "odd text"));
    EXPECT_EQ(changeOnDisk(book, fresh), DiskChange::Changed);

    // An empty BookVersion stands for a file that did not exist: None while it is still absent,
    // Appeared once something is written there.
    EXPECT_EQ(changeOnDisk(folder / "new.dat", BookVersion{}), DiskChange::None);
    writeFile(folder / "new.dat", kOldBook);
    EXPECT_EQ(changeOnDisk(folder / "new.dat", BookVersion{}), DiskChange::Appeared);
}

TEST_F(BookVersionTest, saveOverAFileChangedSinceRead_refusedWithNothingWritten) {
    writeFile(book, kOldBook);
    const BookVersion read = readBook().version;
    const std::string theirs = zelmara::test::bookBytesOf("Theirs", "written by another copy");
    writeFile(book, theirs);

    try {
        // The file now holds other bytes than the version read, so the guarded save must throw
        // before writing anything.
        saveBookFileIfUnchanged(book, first, second, read);
        ADD_FAILURE() << "saved over it";
    } catch (const BookChangedError& e) {
        EXPECT_EQ(e.file(), book);
        EXPECT_EQ(e.change(), DiskChange::Changed);
        EXPECT_EQ(std::string(e.what()), "Файл \"" + book.string() +
                                             "\" изменился на диске после того, как программа его "
                                             "прочитала: его записала другая программа или другая копия "
                                             "этой.");
    }
    // Neither the other program's bytes nor the folder change: no backup and no temporary file is
    // left behind.
    EXPECT_EQ(readFile(book), theirs);
    EXPECT_EQ(names(), std::vector<std::string>{"book.dat"});

    // The user's choices: save under another name, which leaves the changed file alone...
    const std::filesystem::path other = folder / "mine.dat";
    const BookVersion savedAs = saveBookFile(other, first, second);
    EXPECT_EQ(changeOnDisk(other, savedAs), DiskChange::None);
    EXPECT_EQ(readFile(book), theirs);
    // ...or keep mine, the other version kept as the newest backup.
    const BookVersion mine = saveBookFile(book, first, second);
    EXPECT_EQ(readFile(book), bookBytes(first, second));
    EXPECT_EQ(readFile(backupPath(book, 1)), theirs);

    // What a save returns is what the next save expects.
    const BookVersion again = saveBookFileIfUnchanged(book, first, second, mine);
    EXPECT_EQ(changeOnDisk(book, again), DiskChange::None);
    std::filesystem::remove(book);
    try {
        // The file is gone, so the save is refused as Removed and the book is not created again.
        saveBookFileIfUnchanged(book, first, second, again);
        ADD_FAILURE() << "saved over a removed book";
    } catch (const BookChangedError& e) {
        EXPECT_EQ(e.change(), DiskChange::Removed);
    }
    EXPECT_FALSE(std::filesystem::exists(book));
}

TEST_F(BookVersionTest, fileWrittenWhileTheSaveWrites_isNotOverwritten) {
    writeFile(book, kOldBook);
    const BookVersion read = readBook().version;
    const std::string theirs = zelmara::test::bookBytesOf("Theirs", "saved meanwhile");
    {
        // Step 1 is the new version written and flushed, before it takes the name.
        const SaveStepHook outsideWrite([&](int step) {
            if (step == 1)
                writeFile(book, theirs);
        });
        EXPECT_THROW(saveBookFileIfUnchanged(book, first, second, read), BookChangedError);
    }
    // The save must notice the late write and leave it in place, with no leftover file in the
    // folder.
    EXPECT_EQ(readFile(book), theirs);
    EXPECT_EQ(names(), std::vector<std::string>{"book.dat"});
}

} // namespace
