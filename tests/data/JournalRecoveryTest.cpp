#include "JournalSession.h"

#include "zelmara/data/Error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

using namespace zelmara;
using namespace zelmara::test;
using State = FoundJournal::State;

namespace {

class JournalRecoveryTest : public JournalFolder {
protected:
    // A crashed session: two changes recorded at known times, the journal left behind.
    JournalSession& crashedSession() {
        session = std::make_unique<JournalSession>(folder, kSmallBook);
        session->now = 1'700'000'000;
        session->rename(0, *session->live.first.root(0), "A renamed");
        session->now = 1'700'000'042;
        session->commit(*session->live.second.root(0), "new d");
        session->journal.reset();
        return *session;
    }

    void setModified(const std::filesystem::path& path, std::int64_t seconds, long nanoseconds) {
        const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    std::unique_ptr<JournalSession> session;
};

} // namespace

TEST_F(JournalRecoveryTest, journalForTheFileAsItIs_isRecoverableAsOfItsLastWholeEntry) {
    JournalSession& s = crashedSession();
    const FoundJournal found = findJournal(s.dataFile, stampOf(s.dataFile));
    EXPECT_EQ(found.state, State::Recoverable);
    EXPECT_EQ(found.path, folder / "Morlenka.dat.journal");
    EXPECT_EQ(found.entries.size(), 2u);
    EXPECT_FALSE(found.damagedEnd);
    EXPECT_EQ(found.lastChange, 1'700'000'042);

    Trees book(s.bytes);
    PlainTrees target(book.first, book.second);
    const ReplayResult result = replayJournal(found, target);
    EXPECT_EQ(result.applied, 2u);
    EXPECT_FALSE(result.stoppedEarly);
    EXPECT_EQ(book.dump(), "A renamed:a | .A1:a1 | .A2 | B:b # D:new d");
}

TEST_F(JournalRecoveryTest, noJournal_isNone) {
    const std::filesystem::path dataFile = folder / "Morlenka.dat";
    EXPECT_EQ(findJournal(dataFile, stampOf(dataFile)).state, State::None);
}

// The journal names size and modification time; any other version of the file is never touched.
TEST_F(JournalRecoveryTest, journalForAnotherVersionOfTheFile_isNeverRecoverable) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&, const DataFileStamp&)> change;
    };
    const Case cases[] = {
        {"saved since, same size",
         [&](auto& file, auto& was) { setModified(file, was.modifiedSeconds + 60, 0); }},
        {"touched within the same second",
         [&](auto& file, auto& was) {
             setModified(file, was.modifiedSeconds,
                         static_cast<long>((was.modifiedNanoseconds + 1) % 1'000'000'000));
         }},
        {"grown, same time",
         [&](auto& file, auto& was) {
             std::ofstream(file, std::ios::binary | std::ios::app) << "\r\n";
             setModified(file, was.modifiedSeconds, static_cast<long>(was.modifiedNanoseconds));
         }},
        {"gone", [](auto& file, auto&) { std::filesystem::remove(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JournalSession& s = crashedSession();
        c.change(s.dataFile, s.stamp);
        EXPECT_EQ(findJournal(s.dataFile, stampOf(s.dataFile)).state, State::OtherVersion);
    }
}

TEST_F(JournalRecoveryTest, whatIsNotAJournal_isUnreadable_andAnEmptyFileHoldsNothing) {
    const std::filesystem::path dataFile = folder / "Morlenka.dat";
    const std::filesystem::path journal = folder / "Morlenka.dat.journal";
    const std::string header = encodeHeader({stampOf(dataFile), 1});
    struct Case {
        const char* what;
        std::string bytes;
        State state;
        bool holdsNothing;
    };
    const Case cases[] = {
        {"created, killed before the header", "", State::Unreadable, true},
        {"header cut short", header.substr(0, header.size() - 1), State::Unreadable, false},
        {"someone else's file", "notes to self\n", State::Unreadable, false},
        {"header, killed before the first entry", header, State::Recoverable, true},
        {"header and half an entry", header + encodeEntry({.op = JournalOp::RemoveBranch}).substr(0, 9),
         State::Recoverable, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(journal, c.bytes);
        const FoundJournal found = findJournal(dataFile, stampOf(dataFile));
        EXPECT_EQ(found.state, c.state);
        EXPECT_EQ(found.holdsNothing(), c.holdsNothing);
    }
}

TEST_F(JournalRecoveryTest, entryThatDoesNotFitTheBook_endsTheReplayThere) {
    const JournalEntry misfits[] = {
        {.op = JournalOp::RemoveBranch, .tree = 1, .node = 5},          // no such node
        {.op = JournalOp::Commit, .node = 0, .splice = {7, 0, 0, "x"}}, // a text of another length
        {.op = JournalOp::Undo},                                        // no history to undo
    };
    for (const JournalEntry& misfit : misfits) {
        SCOPED_TRACE(static_cast<int>(misfit.op));
        JournalSession& s = crashedSession();
        FoundJournal found = findJournal(s.dataFile, stampOf(s.dataFile));
        found.entries.insert(found.entries.begin() + 1, misfit);
        found.ends.insert(found.ends.begin() + 1, found.ends[0] + 1);

        Trees book(s.bytes);
        PlainTrees target(book.first, book.second);
        const ReplayResult result = replayJournal(found, target);
        EXPECT_EQ(result.applied, 1u);
        EXPECT_TRUE(result.stoppedEarly);
        EXPECT_EQ(book.dump(), "A renamed:a | .A1:a1 | .A2 | B:b # D:d");
        EXPECT_EQ(found.lengthAfter(result.applied), found.ends[0]);
    }
}

TEST_F(JournalRecoveryTest, keptAside_underTheTimeOfItsLastChange_neverOverAnotherFile) {
    const char* tz = std::getenv("TZ");
    const std::string savedTz = tz ? tz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const std::filesystem::path journal = folder / "Morlenka.dat.journal";
    const std::int64_t when = 1'709'622'489; // 2024-03-05 07:08:09 UTC
    const std::string expected[] = {
        "Morlenka.dat.journal-2024-03-05_07-08-09",
        "Morlenka.dat.journal-2024-03-05_07-08-09-2",
        "Morlenka.dat.journal-2024-03-05_07-08-09-3",
    };
    for (int i = 0; i < 3; ++i) {
        writeFile(journal, "journal " + std::to_string(i));
        const std::filesystem::path aside = keepJournalAside(journal, when);
        EXPECT_EQ(aside, folder / expected[i]);
        EXPECT_FALSE(std::filesystem::exists(journal));
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readFile(folder / expected[i]), "journal " + std::to_string(i));

    EXPECT_THROW(keepJournalAside(journal, when), Error); // nothing there to keep
    if (tz)
        ::setenv("TZ", savedTz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
