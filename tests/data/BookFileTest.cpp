/*
 * Checks that a book given by name is read and written at exactly that path, whatever else lies in
 * its folder, and that a missing named file throws an Error carrying the path and the system's
 * message. A folder without a book is no error: load returns false and a later save would write
 * "morlenka.dat" in lower case. Trees are filled, saved with saveBookFile, loaded back through
 * BookFile::load and compared as dumps.
 */
#include "zelmara/data/BookFile.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/Error.h"

#include "TempFolder.h"
#include "TreeDump.h"

#include <gtest/gtest.h>

using namespace zelmara;
using BookFileTest = zelmara::test::TempFolder;

TEST_F(BookFileTest, namedFile_isReadAndSavedAsItIs_whateverTheFolderHolds) {
    writeFile(folder / "Morlenka.dat", "the folder's own book");
    const BookFile file = BookFile::named(folder / "книга.dat");
    EXPECT_EQ(file.forReading(), folder / "книга.dat");
    EXPECT_EQ(file.forWriting(), folder / "книга.dat");

    ArticleTree first, second;
    first.addRoot("A", std::make_unique<ArticlePayload>(ArticlePayload{"a"}));
    second.addRoot("D", std::make_unique<ArticlePayload>());
    saveBookFile(file.forWriting(), first, second);

    ArticleTree first2, second2;
    EXPECT_TRUE(file.load(first2, second2));
    EXPECT_EQ(zelmara::test::dump(first2), "A:a");
    EXPECT_EQ(zelmara::test::dump(second2), "D");
    // The folder's own book is neither read nor overwritten when another file is named.
    EXPECT_EQ(readFile(folder / "Morlenka.dat"), "the folder's own book");
}

TEST_F(BookFileTest, missingNamedFile_throwsCannotOpenFile_whileAnEmptyFolderIsNoError) {
    const BookFile file = BookFile::named(folder / "missing.dat");
    ArticleTree first, second;
    try {
        file.load(first, second);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + (folder / "missing.dat").string() +
                                             "\". No such file or directory");
    }
    // The failed load leaves both trees empty.
    EXPECT_EQ(first.count() + second.count(), 0);

    EXPECT_FALSE(BookFile::inFolder(folder).load(first, second));
    EXPECT_EQ(BookFile::inFolder(folder).forWriting(), folder / "morlenka.dat");
}
