#include "zelmara/data/DataFileLocation.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/Error.h"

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
    const Case cases[] = {
        {{}, ""},
        {{"other.dat", "morlenka.da"}, ""},
        {{"MORLENKA.DAT"}, "MORLENKA.DAT"},
        {{"morlenka.dat", "Morlenka.dat", "MORLENKA.DAT"}, "Morlenka.dat"},
        {{"morlenka.dat", "MORLENKA.DAT"}, "morlenka.dat"},
        {{"morLenka.dat", "MORLENKA.DAT", "morlenkA.dat"}, "MORLENKA.DAT"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        for (const std::string& name : c.files)
            writeFile(folder / name, "x");
        const std::filesystem::path found = findDataFile(folder);
        EXPECT_EQ(found.empty() ? "" : found.filename().string(), c.found) << testing::PrintToString(c.files);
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
    EXPECT_FALSE(loadBookFromFolder(folder / "missing", first, second));
}

TEST_F(DataFileLocationTest, readsTheFileWrittenUnderTheOtherSpelling) {
    ArticleTree first, second;
    first.addRoot("A", std::make_unique<TInfo>(TInfo{"a"}));
    second.addRoot("D", std::make_unique<TInfo>());
    writeFile(folder / "MorLenka.DAT", "stale");
    saveBookFile(dataFileForWriting(folder), first, second);
    EXPECT_EQ(names(), (std::vector<std::string>{"MorLenka.DAT"}));

    ArticleTree first2, second2;
    EXPECT_TRUE(loadBookFromFolder(folder, first2, second2));
    EXPECT_EQ(zelmara::test::dump(first2), "A:a");
    EXPECT_EQ(zelmara::test::dump(second2), "D");
}

TEST_F(DataFileLocationTest, unreadableDataFile_throwsCannotOpenFile) {
    const auto path = folder / "Morlenka.dat";
    std::filesystem::create_directory(path); // a folder cannot be read as a file, even by root
    ArticleTree first, second;
    try {
        loadBookFromFolder(folder, first, second);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path.string() + "\". Is a directory");
    }
    EXPECT_EQ(first.count() + second.count(), 0);
}
