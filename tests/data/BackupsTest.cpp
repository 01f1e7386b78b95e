#include "zelmara/data/Backups.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/Error.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zelmara;
using namespace zelmara::test;

namespace {

class BackupsTest : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        file = folder / "Morlenka.dat";
    }

    // The order of a save: the new version complete beside the file, the backups, the rename.
    void save(const std::string& version) {
        const std::filesystem::path temp = folder / ".new";
        writeFile(temp, version);
        keepBackupOf(file);
        std::filesystem::rename(temp, file);
    }

    // The file and its backups, newest first; "-" for one that is missing.
    std::string versions() const {
        std::string out = std::filesystem::exists(file) ? readFile(file) : "-";
        for (int generation = 1; generation <= kBackupCount + 1; ++generation) {
            const std::filesystem::path backup = backupPath(file, generation);
            out += " " + (std::filesystem::exists(backup) ? readFile(backup) : std::string("-"));
        }
        return out;
    }

    std::filesystem::path file;
};

} // namespace

TEST_F(BackupsTest, eachSaveKeepsTheVersionItReplaces_theLastThree) {
    const std::string expected[] = {
        "v0 - - - -", "v1 v0 - - -", "v2 v1 v0 - -", "v3 v2 v1 v0 -", "v4 v3 v2 v1 -", "v5 v4 v3 v2 -",
    };
    for (int i = 0; i < 6; ++i) {
        save("v" + std::to_string(i));
        EXPECT_EQ(versions(), expected[i]);
    }
}

TEST_F(BackupsTest, backupsAreTheReplacedFilesThemselves_withTheirPermissionBitsAndNoSecondName) {
    save("v0");
    std::filesystem::permissions(file, static_cast<std::filesystem::perms>(0640));
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    save("v1");
    save("v2");

    struct stat backup {};
    ASSERT_EQ(::stat(backupPath(file, 2).c_str(), &backup), 0);
    EXPECT_EQ(backup.st_ino, before.st_ino);
    EXPECT_EQ(backup.st_mode & 07777, 0640u);
    EXPECT_EQ(backup.st_nlink, 1u);
    EXPECT_FALSE(isLinkedToItsBackup(file));
}

// A crash takes at most one backup; the saves that follow fill the gap without dropping an older one.
TEST_F(BackupsTest, missingBackup_isFilledWithoutLosingTheOlderOnes) {
    struct Case {
        std::string missing;
        std::string afterOneSave;
    };
    const Case cases[] = {
        {"1", "new old v2 v3 -"},
        {"2", "new old v1 v3 -"},
        {"3", "new old v1 v2 -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("missing ." + c.missing);
        writeFile(file, "old");
        for (int generation = 1; generation <= kBackupCount; ++generation)
            writeFile(backupPath(file, generation), "v" + std::to_string(generation));
        std::filesystem::remove(folder / ("Morlenka.dat." + c.missing));
        save("new");
        EXPECT_EQ(versions(), c.afterOneSave);
    }
}

TEST_F(BackupsTest, saveStoppedAfterLinkingTheBackup_isTakenUpWithoutShiftingAgain) {
    writeFile(file, "old");
    writeFile(backupPath(file, 2), "older");
    ASSERT_EQ(::link(file.c_str(), backupPath(file, 1).c_str()), 0);
    EXPECT_TRUE(isLinkedToItsBackup(file));

    save("new");
    EXPECT_EQ(versions(), "new old older - -");
    EXPECT_FALSE(isLinkedToItsBackup(file));
}

TEST_F(BackupsTest, firstSave_hasNothingToKeep) {
    save("v0");
    EXPECT_EQ(versions(), "v0 - - - -");
}

TEST_F(BackupsTest, backupThatCannotBeMade_failsWithItsName) {
    writeFile(file, "old");
    writeFile(backupPath(file, 1), "v1");
    writeFile(backupPath(file, 2), "v2");
    std::filesystem::create_directory(backupPath(file, 3));
    std::filesystem::create_directory(backupPath(file, 3) / "in the way");
    try {
        keepBackupOf(file);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("Cannot create file \"" + backupPath(file, 3).string() + "\". ", 0),
            0u)
            << e.what();
    }
    EXPECT_EQ(readFile(file), "old");
}

TEST_F(BackupsTest, stepHookIsToldEachStep_andGoesWithItsScope) {
    std::vector<int> steps;
    writeFile(file, "old");
    writeFile(backupPath(file, 1), "v1");
    {
        SaveStepHook hook([&](int step) { steps.push_back(step); });
        detail::saveStarting();
        keepBackupOf(file); // one rename, one link
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    detail::saveStepDone();
    EXPECT_EQ(steps.size(), 2u);
}

namespace {

// The data file of version `n`: one article captioned "v<n>".
std::string versionBytes(int n) {
    ArticleTree first, second;
    first.addRoot("v" + std::to_string(n), std::make_unique<ArticlePayload>());
    return bookBytes(first, second);
}

void saveVersion(const std::filesystem::path& file, int n) {
    ArticleTree first, second;
    first.addRoot("v" + std::to_string(n), std::make_unique<ArticlePayload>());
    saveBookFile(file, first, second);
}

// The version a file holds: its number, or -1 when it is missing or none of them.
int versionOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return -1;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (int n = 0; n < 10; ++n)
        if (bytes == versionBytes(n))
            return n;
    return -1;
}

} // namespace

// A save stopped at each step in turn, as a crash stops it (the process ends there, nothing unwinds):
// the data file is always whole, at most one backup is missing, and the next save mends everything.
TEST_F(BackupsTest, saveCrashingAfterAnyStep_leavesTheDataFileWholeAndAtMostOneBackupMissing) {
    bool completed = false;
    for (int crashAfter = 1; !completed; ++crashAfter) {
        SCOPED_TRACE("stopped after step " + std::to_string(crashAfter));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        for (int n = 0; n <= 3; ++n)
            saveVersion(file, n); // v3, backups v2 v1 v0

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveStepHook crash([crashAfter](int step) {
                if (step == crashAfter)
                    ::_exit(0);
            });
            saveVersion(file, 4);
            ::_exit(3); // the save ran to its end
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        completed = WEXITSTATUS(status) == 3;

        const int current = versionOf(file);
        EXPECT_TRUE(current == 3 || current == 4) << current;
        // Newest first, no version twice except the one being replaced, linked as backup 1.
        int missing = 0;
        int newer = current + 1;
        for (int generation = 1; generation <= kBackupCount; ++generation) {
            const int kept = versionOf(backupPath(file, generation));
            if (kept < 0) {
                ++missing;
                continue;
            }
            EXPECT_TRUE(kept < newer || (generation == 1 && kept == current)) << generation << ": v" << kept;
            newer = kept;
        }
        EXPECT_LE(missing, 1);

        saveVersion(file, 5);
        EXPECT_EQ(versionOf(file), 5);
        EXPECT_EQ(versionOf(backupPath(file, 1)), current);
        EXPECT_LT(versionOf(backupPath(file, 3)), versionOf(backupPath(file, 2)));
        EXPECT_LT(versionOf(backupPath(file, 2)), versionOf(backupPath(file, 1)));
        EXPECT_EQ(names(), (std::vector<std::string>{"Morlenka.dat", "Morlenka.dat.1", "Morlenka.dat.2",
                                                     "Morlenka.dat.3"}));
    }
}
