/*
 * Checks how the book's data file is found in a folder and read or written there. findDataFile
 * matches the name without regard to case and prefers the usual spellings; dataFileForReading and
 * dataFileForWriting fall back to two fixed names when nothing is found. loadBookFromFolder
 * returns false and leaves the trees empty when there is no file, and throws Error when the file
 * cannot be opened. A save to a file already there keeps the replaced version as a ".1" backup,
 * and a folder that can be entered but not listed is searched only under the two usual names.
 */
#include "zelmara/data/DataFileLocation.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/Error.h"

#include "OrdinaryUser.h"
#include "TempFolder.h"
#include "TreeDump.h"

#include <gtest/gtest.h>

using namespace zelmara;
using DataFileLocationTest = zelmara::test::TempFolder;

TEST_F(DataFileLocationTest, findsTheDataFileWhateverItsCase_preferringTheUsualSpellings) {
    struct Case {
        std::vector<std::string> files;
        std::string found;
    };
    // Only the whole name counts; "Morlenka.dat" beats "morlenka.dat", either beats other
    // spellings, and among the others the test expects "MORLENKA.DAT".
    const Case cases[] = {
        {{}, ""},
        {{"other.dat", "morlenka.da"}, ""},
        {{"MORLENKA.DAT"}, "MORLENKA.DAT"},
        {{"morlenka.dat", "Morlenka.dat", "MORLENKA.DAT"}, "Morlenka.dat"},
        {{"morlenka.dat", "MORLENKA.DAT"}, "morlenka.dat"},
        {{"morLenka.dat", "MORLENKA.DAT", "morlenkA.dat"}, "MORLENKA.DAT"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        for (const std::string& name : c.files)
            writeFile(folder / name, "x");
        const std::filesystem::path found = findDataFile(folder);
        EXPECT_EQ(found.empty() ? "" : found.filename().string(), c.found) << testing::PrintToString(c.files);
        // With nothing found, reading tries "Morlenka.dat" and writing creates "morlenka.dat";
        // with a file found, both use its name.
        const std::string reading = c.found.empty() ? "Morlenka.dat" : c.found;
        const std::string writing = c.found.empty() ? "morlenka.dat" : c.found;
        EXPECT_EQ(dataFileForReading(folder), folder / reading);
        EXPECT_EQ(dataFileForWriting(folder), folder / writing);
    }
}

TEST_F(DataFileLocationTest, noDataFile_leavesTreesEmptyAndSaysSo) {
    ArticleTree first, second;
    EXPECT_FALSE(loadBookFromFolder(folder, first, second));
    EXPECT_EQ(first.count() + second.count(), 0);
    // A folder that does not exist is also just "no book", not an error.
    EXPECT_FALSE(loadBookFromFolder(folder / "missing", first, second));
}

TEST_F(DataFileLocationTest, readsTheFileWrittenUnderTheOtherSpelling) {
    ArticleTree first, second;
    first.addRoot("A", std::make_unique<ArticlePayload>(ArticlePayload{"a"}));
    second.addRoot("D", std::make_unique<ArticlePayload>());
    // A file under an odd spelling: the save must go to it rather than create a second file,
    // keeping the stale bytes as its backup.
    writeFile(folder / "MorLenka.DAT", "stale");
    saveBookFile(dataFileForWriting(folder), first, second);
    EXPECT_EQ(names(), (std::vector<std::string>{"MorLenka.DAT", "MorLenka.DAT.1"})); // its backup too

    ArticleTree first2, second2;
    EXPECT_TRUE(loadBookFromFolder(folder, first2, second2));
    EXPECT_EQ(zelmara::test::dump(first2), "A:a");
    EXPECT_EQ(zelmara::test::dump(second2), "D");
}

TEST_F(DataFileLocationTest, unreadableDataFile_throwsCannotOpenFile) {
    const auto path = folder / "Morlenka.dat";
    // Opening fails with "Is a directory" whatever the user's rights, unlike a file made
    // unreadable by its mode.
    std::filesystem::create_directory(path); // a folder cannot be read as a file, even by root
    ArticleTree first, second;
    try {
        loadBookFromFolder(folder, first, second);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path.string() + "\". Is a directory");
    }
    // The failed load leaves both trees empty.
    EXPECT_EQ(first.count() + second.count(), 0);
}

// Entered but not listed (mode 0711), the folder is searched by the program's two spellings.
TEST_F(DataFileLocationTest, folderThatCannotBeListed_usualNamesTriedDirectly) {
    struct Case {
        std::vector<std::string> files;
        std::string found; // empty: no data file
    };
    const Case cases[] = {
        {{"Morlenka.dat"}, "Morlenka.dat"},
        {{"morlenka.dat"}, "morlenka.dat"},
        {{"morlenka.dat", "Morlenka.dat"}, "Morlenka.dat"},
        {{"MORLENKA.DAT"}, ""},
    };
    ArticleTree first, second;
    first.addRoot("New", std::make_unique<ArticlePayload>());
    const std::string saved = bookBytes(first, second);
    // Others may pass through the test folder to reach the subfolder.
    std::filesystem::permissions(folder, std::filesystem::perms(0711));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.files));
        const auto sub = folder / "closed";
        std::filesystem::remove_all(sub);
        std::filesystem::create_directory(sub);
        for (const std::string& name : c.files) {
            // Each file's caption is its own name, so the dump shows which file was read.
            writeFile(sub / name, "<Morlenka><Item><Caption>" + name + "</Caption></Item></Morlenka>");
            ::chmod((sub / name).c_str(), 0666);
        }
        ::chmod(sub.c_str(), 0733); // may be entered and written, not listed

        // Empty when the test cannot run as another user; the load and save run with that user's
        // rights.
        const std::optional<std::string> outcome = zelmara::test::asOrdinaryUser([&] {
            ArticleTree read, unused;
            const bool loaded = loadBookFromFolder(sub, read, unused);
            saveBookFile(dataFileForWriting(sub), first, second);
            return std::string(loaded ? "loaded " : "none ") + zelmara::test::dump(read);
        });
        ::chmod(sub.c_str(), 0700);
        if (!outcome)
            GTEST_SKIP() << "running as root, and there is no user \"nobody\" to try this as";

        // "MORLENKA.DAT" cannot be found without listing, so nothing loads and the save creates
        // "morlenka.dat" beside it.
        EXPECT_EQ(*outcome, c.found.empty() ? "none " : "loaded " + c.found);
        // The save went to the file that was read, or to a new "morlenka.dat".
        const std::string written = c.found.empty() ? "morlenka.dat" : c.found;
        EXPECT_EQ(readFile(sub / written), saved);
        // A save over an existing file adds its ".1" backup; a new file adds only itself.
        std::vector<std::string> expectedNames = c.files;
        if (c.found.empty())
            expectedNames.push_back("morlenka.dat");
        else
            expectedNames.push_back(c.found + ".1"); // the version the save replaced
        std::sort(expectedNames.begin(), expectedNames.end());
        std::vector<std::string> actualNames;
        for (const auto& entry : std::filesystem::directory_iterator(sub))
            actualNames.push_back(entry.path().filename().string());
        std::sort(actualNames.begin(), actualNames.end());
        EXPECT_EQ(actualNames, expectedNames);
    }
}
