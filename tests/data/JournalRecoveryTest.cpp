/*
 * Tests finding, judging and replaying the recovery journal kept beside a data file. findJournal
 * compares the stamp in the journal's header with the file's present one and classifies the
 * journal. replayJournal applies its entries through a target until one does not fit the book.
 * RecoveryJournal::resume takes the journal on after a replay, copying it aside when entries would
 * otherwise be lost, and startOver after a save removes or empties it. checkJournalFits does a dry
 * run for journals written against another version. Crashed sessions come from JournalSession with
 * its journal object dropped; permission cases run under asOrdinaryUser and skip when no such user
 * exists.
 */
#include "JournalSession.h"

#include "OrdinaryUser.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/Error.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

using namespace zelmara;
using namespace zelmara::test;
using State = FoundJournal::State;

namespace {

class JournalRecoveryTest : public JournalFolder {
protected:
    // A crashed session: two changes recorded at known times, the journal left behind.
    JournalSession& crashedSession() {
        // Replaces any earlier session, so each loop iteration starts from the small book again.
        session = std::make_unique<JournalSession>(folder, kSmallBook);
        session->now = 1'700'000'000;
        session->rename(0, *session->live.first.root(0), "A renamed");
        // The second change's time is what findJournal later reports as lastChange.
        session->now = 1'700'000'042;
        session->commit(*session->live.second.root(0), "new d");
        // Dropping the journal object without startOver leaves its file on disk as a crash would.
        session->journal.reset();
        return *session;
    }

    void setModified(const std::filesystem::path& path, std::int64_t seconds, long nanoseconds) {
        // UTIME_OMIT leaves the access time alone; only the modification time is set, down to the
        // nanosecond.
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

    // The book is rebuilt from its bytes before the changes, and the replay must bring it to the
    // crashed session's state.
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
             // One nanosecond later, wrapping at a billion, so the stamp must be compared to the
             // nanosecond.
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
    // A valid header for the data file as it is now, with start time 1.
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
        // The misfit goes in as the second entry; its end is set one byte past the first so the
        // end offsets keep rising.
        found.entries.insert(found.entries.begin() + 1, misfit);
        found.ends.insert(found.ends.begin() + 1, found.ends[0] + 1);

        Trees book(s.bytes);
        PlainTrees target(book.first, book.second);
        const ReplayResult result = replayJournal(found, target);
        EXPECT_EQ(result.applied, 1u);
        EXPECT_TRUE(result.stoppedEarly);
        // Only the rename applied; D keeps its old text "d".
        EXPECT_EQ(book.dump(), "A renamed:a | .A1:a1 | .A2 | B:b # D:d");
        // lengthAfter(1) is the first entry's end, the length the journal is cut back to.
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
    // Each round recreates the journal and sets it aside; clashing names get -2 and -3, so no
    // earlier copy is overwritten.
    for (int i = 0; i < 3; ++i) {
        writeFile(journal, "journal " + std::to_string(i));
        const std::filesystem::path aside = keepJournalAside(journal, when);
        EXPECT_EQ(aside, folder / expected[i]);
        EXPECT_FALSE(std::filesystem::exists(journal));
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readFile(folder / expected[i]), "journal " + std::to_string(i));

    // With no journal left in place, keepJournalAside throws.
    EXPECT_THROW(keepJournalAside(journal, when), Error); // nothing there to keep
    if (tz)
        ::setenv("TZ", savedTz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

namespace {

// Remembers the tree each committed text was given with.
class TreeCheckingTarget : public PlainTrees {
public:
    using PlainTrees::PlainTrees;
    // Records the tree passed in, and whether the node's topmost ancestor is that tree's first
    // root, which holds for node 0 of either tree.
    void commitText(ArticleTree& tree, ArticleNode& node, std::string text) override {
        treesGiven.push_back(&tree);
        nodeInTree = nodeInTree && tree.count() > 0 && tree.root(0) == [&] {
            const ArticleNode* root = &node;
            while (root->parent())
                root = root->parent();
            return root;
        }();
        PlainTrees::commitText(tree, node, std::move(text));
    }
    std::vector<const ArticleTree*> treesGiven;
    bool nodeInTree = true;
};

} // namespace

// The journal a fuzzer found: its one entry a draft, settled at the end of the replay into its
// article, with the tree that holds it.
TEST_F(JournalRecoveryTest, draftLeftAtTheEnd_isSettledWithTheTreeThatHoldsIt) {
    for (int tree : {0, 1}) {
        SCOPED_TRACE(tree);
        JournalSession s(folder, kSmallBook);
        // The typed text is never committed, so it stays a draft; its trailing spaces are trimmed
        // when settled.
        s.type(s.live[tree].nodeAt(0), "typed, never committed  ");
        Trees book(s.bytes);
        TreeCheckingTarget target(book.first, book.second);
        const ReplayResult result = replayJournal(parseJournal(s.journalBytes(), s.stamp), target);
        EXPECT_TRUE(result.draftSettled);
        ASSERT_EQ(target.treesGiven.size(), 1u);
        EXPECT_EQ(target.treesGiven[0], &book[tree]);
        EXPECT_TRUE(target.nodeInTree);
        EXPECT_EQ(book[tree].nodeAt(0).info()->html, "typed, never committed");
        // startOver clears the journal before the next iteration opens a session in the same
        // folder.
        s.journal->startOver(s.stamp);
    }
}

// The fuzzer's find itself, on the book it was found with.
TEST_F(JournalRecoveryTest, fuzzersJournalWithADraftAtTheEnd_isSettledIntoItsTree) {
    const std::string book = readFile(ZELMARA_SOURCE_DIR "/sample/Morlenka.dat");
    const std::string journal = readFile(ZELMARA_SOURCE_DIR "/fuzz/journal-corpus/draft-at-end.bin");
    // Parsed against the stamp in its own header, so it is recoverable whatever file is on disk.
    const FoundJournal found = parseJournal(journal, decodeHeader(journal).value().stamp);
    ASSERT_EQ(found.state, State::Recoverable);
    ASSERT_EQ(found.entries.size(), 1u);
    Trees trees(book);
    const std::string before = trees.first.nodeAt(0).info()->html;
    TreeCheckingTarget target(trees.first, trees.second);
    const ReplayResult result = replayJournal(found, target);
    EXPECT_TRUE(result.draftSettled);
    ASSERT_EQ(target.treesGiven.size(), 1u);
    EXPECT_EQ(target.treesGiven[0], &trees.first);
    // The settled text is the splice applied to the original, then trimmed.
    EXPECT_EQ(trees.first.nodeAt(0).info()->html, trim(applySplice(before, found.entries[0].splice).value()));
}

// Nothing in the journal's place is opened or read when it cannot be a journal, and each is reported
// by a typed error that names the file.
TEST_F(JournalRecoveryTest, journalPlaceHoldingWhatIsNoJournal_isReportedByName_neverRead) {
    using Kind = JournalError::Kind;
    const std::filesystem::path dataFile = folder / "Morlenka.dat";
    const std::filesystem::path journal = folder / "Morlenka.dat.journal";
    writeFile(dataFile, kSmallBook);
    struct Case {
        const char* what;
        std::function<void()> make;
        Kind kind;
    };
    const Case cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(journal); }, Kind::NotAFile},
        {"a pipe nobody writes to", [&] { ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0); }, Kind::NotAFile},
        {"a link to a journal",
         [&] {
             writeFile(folder / "real", encodeHeader({stampOf(dataFile), 1}));
             std::filesystem::create_symlink(folder / "real", journal);
         },
         Kind::SymbolicLink},
        {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", journal); },
         Kind::SymbolicLink},
        {"100 GB, sparse",
         [&] {
             writeFile(journal, encodeHeader({stampOf(dataFile), 1}));
             // 100 << 30 is 100 GiB; sparse, it takes little space, and TooLarge must be decided
             // from the size without reading the contents.
             std::filesystem::resize_file(journal, std::uint64_t{100} << 30);
         },
         Kind::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the previous case left, whether folder, pipe, link or file.
        std::filesystem::remove_all(journal);
        c.make();
        try {
            findJournal(dataFile, stampOf(dataFile));
            ADD_FAILURE() << "no error";
        } catch (const JournalError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.path(), journal);
            // The message must contain the path as well as the typed field.
            EXPECT_NE(std::string(error.what()).find(journal.string()), std::string::npos) << error.what();
        }
        // Renaming aside is refused as well: a folder or a link is never moved.
        if (c.kind != Kind::TooLarge) {
            EXPECT_THROW(keepJournalAside(journal, 1), JournalError);
        }
        // symlink_status finds a link even when it dangles, so each thing must still be in place
        // afterwards.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(journal)));
    }
}

TEST_F(JournalRecoveryTest, journalTheUserCannotRead_isReportedByName) {
    const std::filesystem::path dataFile = folder / "Morlenka.dat";
    const std::filesystem::path journal = folder / "Morlenka.dat.journal";
    writeFile(dataFile, kSmallBook);
    writeFile(journal, encodeHeader({stampOf(dataFile), 1}));
    std::filesystem::permissions(journal, std::filesystem::perms::none);
    // The folder is opened to everyone so the ordinary user can reach the unreadable journal.
    std::filesystem::permissions(folder, std::filesystem::perms::all, std::filesystem::perm_options::add);
    const std::optional<std::string> seen = asOrdinaryUser([&]() -> std::string {
        try {
            findJournal(dataFile, stampOf(dataFile));
            return "no error";
        } catch (const JournalError& error) {
            return std::to_string(static_cast<int>(error.kind())) + " " + error.what();
        }
    });
    if (!seen)
        GTEST_SKIP() << "no ordinary user to run as";
    // The message quotes the path, then gives the system's reason.
    EXPECT_EQ(*seen, "0 Cannot open file \"" + journal.string() + "\". Permission denied");
}

// A save records its start and the size it writes before the file is replaced: a kill after the
// replacement and before the journal's removal leaves a journal whose changes are in the file.
TEST_F(JournalRecoveryTest, journalOfChangesThatWereSaved_isNeverOfferedAgain) {
    struct Case {
        const char* what;
        bool saveStarted;
        std::function<void(JournalSession&)> afterwards;
        State state;
    };
    // State::Saved needs both a recorded save start and a file on disk equal to the bytes that
    // save would write; the same content without a started save, or a same-size file from
    // elsewhere after an abandoned save, is another version.
    const Case cases[] = {
        {"killed between the save's rename and the journal's removal", true,
         [](JournalSession& s) { TempFolder::writeFile(s.dataFile, bookBytes(s.live.first, s.live.second)); },
         State::Saved},
        {"killed in the save, before its rename", true, [](JournalSession&) {}, State::Recoverable},
        {"the save failed, and changes went on", true,
         [](JournalSession& s) { s.rename(1, *s.live.second.root(0), "after the failed save"); },
         State::Recoverable},
        {"replaced by another program meanwhile", true,
         [](JournalSession& s) { TempFolder::writeFile(s.dataFile, s.bytes + "\r\n"); }, State::OtherVersion},
        {"the save given up at the question about a file another program wrote, of the size ours would have",
         true,
         [](JournalSession& s) {
             std::string other = bookBytes(s.live.first, s.live.second);
             // Flips one letter of "new b", keeping the size, so only the content differs from our
             // save.
             other[other.find("new b")] = 'N';
             TempFolder::writeFile(s.dataFile, other);
             s.journal->saveAbandoned();
         },
         State::OtherVersion},
        {"saved by another program, no save of ours", false,
         [](JournalSession& s) { TempFolder::writeFile(s.dataFile, bookBytes(s.live.first, s.live.second)); },
         State::OtherVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JournalSession s(folder, kSmallBook);
        s.rename(0, *s.live.first.root(0), "A renamed");
        s.commit(*s.live.first.root(1), "new b");
        if (c.saveStarted)
            s.journal->saveStarting();
        c.afterwards(s);
        // An empty failure means the recorder met no errors in this case.
        EXPECT_EQ(s.journal->failure(), "");
        s.journal.reset(); // killed
        const FoundJournal found = findJournal(s.dataFile, stampOf(s.dataFile));
        EXPECT_EQ(found.state, c.state);
        // Only a journal whose changes are already in the file holds nothing.
        EXPECT_EQ(found.holdsNothing(), c.state == State::Saved);
        if (c.state == State::Recoverable) {
            Trees book(s.bytes);
            PlainTrees target(book.first, book.second);
            EXPECT_FALSE(replayJournal(found, target).stoppedEarly);
            // A recoverable replay must reproduce the live trees exactly.
            EXPECT_EQ(book.dump(), s.live.dump());
        }
        // Removed so the next case starts without a journal.
        std::filesystem::remove(found.path);
    }
}

// Changes saved where the journal cannot be removed (a folder the user may not write, the journal
// theirs): it is emptied, so the next start finds nothing to offer.
TEST_F(JournalRecoveryTest, journalThatCannotBeRemovedAfterTheSave_isEmptied) {
    // Opened to everyone so the ordinary user can create its own folder inside.
    std::filesystem::permissions(folder, std::filesystem::perms::all, std::filesystem::perm_options::add);
    const std::optional<std::string> seen = asOrdinaryUser([&]() -> std::string {
        // The user's own folder, closed for writing once the journal is there.
        const std::filesystem::path book = folder / "book";
        std::filesystem::create_directory(book);
        const std::filesystem::path dataFile = book / "Morlenka.dat";
        writeFile(dataFile, kSmallBook);
        Trees trees(kSmallBook);
        RecoveryJournal recorder(dataFile, trees.first, trees.second, stampOf(dataFile));
        recorder.recordRename(*trees.first.root(0), "A renamed");
        recorder.flush();
        // Without write permission on the folder the journal cannot be removed, though the journal
        // itself stays writable.
        std::filesystem::permissions(book,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        recorder.startOver(stampOf(dataFile));
        const FoundJournal found = findJournal(dataFile, stampOf(dataFile));
        return recorder.failure() + (std::filesystem::exists(found.path) ? "kept" : "removed") +
               (found.holdsNothing() ? ", holds nothing" : ", holds changes");
    });
    if (!seen)
        GTEST_SKIP() << "no ordinary user to run as";
    // An empty failure is expected, with the journal left on disk and holding nothing.
    EXPECT_EQ(*seen, "kept, holds nothing");
}

// A journal that could not be opened again for writing after it was applied (another user's) is
// still removed with the saved changes.
TEST_F(JournalRecoveryTest, appliedJournalThatCouldNotBeReopened_goesWithTheSave) {
    JournalSession& s = crashedSession();
    const FoundJournal found = findJournal(s.dataFile, stampOf(s.dataFile));
    // Owner-read only means the journal cannot be opened for writing again, while the opened
    // folder still lets it be removed.
    std::filesystem::permissions(found.path, std::filesystem::perms::owner_read);
    std::filesystem::permissions(folder, std::filesystem::perms::all, std::filesystem::perm_options::add);
    const std::optional<std::string> seen = asOrdinaryUser([&]() -> std::string {
        Trees book(s.bytes);
        PlainTrees target(book.first, book.second);
        const ReplayResult result = replayJournal(found, target);
        RecoveryJournal journal(s.dataFile, book.first, book.second, s.stamp);
        journal.resume(found, result);
        const bool failed = !journal.failure().empty();
        // The stamp is taken afresh, standing for the saved file.
        journal.startOver(stampOf(s.dataFile)); // saved
        return std::string(failed ? "failed" : "resumed") +
               (std::filesystem::exists(found.path) ? ", kept" : ", removed");
    });
    if (!seen)
        GTEST_SKIP() << "no ordinary user to run as";
    EXPECT_EQ(*seen, "failed, removed");
}

// Damage with whole entries after it is not what a crash leaves: the replay gives the entries before
// it, and the journal taken on is first copied aside whole, so that nothing not applied is lost.
TEST_F(JournalRecoveryTest, damageInTheMiddle_keepsTheWholeJournalAside_aCutShortEndDoesNot) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string& journal, const FoundJournal& whole)> damage;
        bool inTheMiddle;
        bool keptAside;
    };
    const Case cases[] = {
        {"a flipped bit in the first entry",
         [](const std::string& j, const FoundJournal&) {
             std::string d = j;
             // A bit flipped in the first entry leaves the second whole after the damage.
             d[headerSize() + 20] ^= 0x08;
             return d;
         },
         true, true},
        {"the last entry cut short",
         [](const std::string& j, const FoundJournal&) { return j.substr(0, j.size() - 3); }, false, false},
        {"zeros after the last entry",
         [](const std::string& j, const FoundJournal&) { return j + std::string(512, '\0'); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JournalSession& s = crashedSession();
        const std::string original = s.journalBytes();
        const std::string damaged = c.damage(original, parseJournal(original, s.stamp));
        writeFile(folder / "Morlenka.dat.journal", damaged);

        const FoundJournal found = findJournal(s.dataFile, stampOf(s.dataFile));
        EXPECT_TRUE(found.damagedEnd);
        EXPECT_EQ(found.damagedInTheMiddle, c.inTheMiddle);
        Trees book(s.bytes);
        PlainTrees target(book.first, book.second);
        const ReplayResult result = replayJournal(found, target);
        RecoveryJournal journal(s.dataFile, book.first, book.second, s.stamp);
        const std::optional<std::filesystem::path> aside = journal.resume(found, result);
        EXPECT_EQ(journal.failure(), "");
        ASSERT_EQ(aside.has_value(), c.keptAside);
        if (aside) {
            EXPECT_EQ(readFile(*aside), damaged);
        }
        // Whatever the case, the journal on disk is cut to the length after the applied entries.
        EXPECT_EQ(s.journalBytes().size(), found.lengthAfter(result.applied));
        journal.startOver(s.stamp);
        // Dated copies are removed so the next case counts only its own.
        for (const std::string& name : names())
            if (name.starts_with("Morlenka.dat.journal-"))
                std::filesystem::remove(folder / name);
    }
}

// When the copy aside cannot be written (here: a file size limit, as a full disk would), the journal is
// neither cut nor, after the save, removed: it is set aside whole under its dated name.
TEST_F(JournalRecoveryTest, damageInTheMiddle_copyAsideFailing_keepsTheWholeJournalAfterTheSave) {
    JournalSession& s = crashedSession();
    std::string damaged = s.journalBytes();
    damaged[headerSize() + 20] ^= 0x08;
    writeFile(folder / "Morlenka.dat.journal", damaged);
    const FoundJournal found = findJournal(s.dataFile, stampOf(s.dataFile));
    ASSERT_TRUE(found.damagedInTheMiddle);
    Trees book(s.bytes);
    PlainTrees target(book.first, book.second);
    const ReplayResult result = replayJournal(found, target);
    RecoveryJournal journal(s.dataFile, book.first, book.second, s.stamp);

    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit small = before;
    // Writes past 16 bytes now fail; ignoring SIGXFSZ keeps the process alive so the write returns
    // an error instead.
    small.rlim_cur = 16;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::optional<std::filesystem::path> aside = journal.resume(found, result);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(aside);
    EXPECT_NE(journal.failure(), "");
    // A failed copy leaves the journal uncut.
    EXPECT_EQ(s.journalBytes(), damaged);
    // After the save it is set aside whole under its dated name rather than removed.
    journal.startOver(s.stamp);
    std::vector<std::string> kept;
    for (const std::string& name : names())
        if (name.starts_with("Morlenka.dat.journal"))
            kept.push_back(name);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].starts_with("Morlenka.dat.journal-"));
    EXPECT_EQ(readFile(folder / kept[0]), damaged);
    std::filesystem::remove(folder / kept[0]);
}

// Entries the replay did not apply because they did not fit are never cut away without a copy.
TEST_F(JournalRecoveryTest, entriesThatDidNotFit_areKeptAsideBeforeTheJournalIsCut) {
    JournalSession& s = crashedSession();
    const std::string original = s.journalBytes();
    Trees book(s.bytes);
    // The commit recorded on this root no longer fits once its caption differs, so the replay
    // stops after the rename.
    book.second.setCaption(*book.second.root(0), "changed meanwhile");
    const FoundJournal found = findJournal(s.dataFile, stampOf(s.dataFile));
    PlainTrees target(book.first, book.second);
    const ReplayResult result = replayJournal(found, target);
    ASSERT_TRUE(result.stoppedEarly);
    RecoveryJournal journal(s.dataFile, book.first, book.second, s.stamp);
    const std::optional<std::filesystem::path> aside = journal.resume(found, result);
    ASSERT_TRUE(aside);
    // The copy aside is the whole journal, unapplied entries included.
    EXPECT_EQ(readFile(*aside), original);
    journal.startOver(s.stamp);
}

// A journal written for another version of the book is applied only when each of its changes lands
// on the node it was made on: the same index and the same caption, a text of the same length.
TEST_F(JournalRecoveryTest, journalForAnotherVersion_fitsOnlyABookWithTheSameNodes) {
    // The changes, made on the small book: "A renamed" on A, a new text for A1, B moved under A, a
    // branch added after D.
    JournalSession s(folder, kSmallBook);
    ArticleTree& t = s.live.first;
    s.rename(0, *t.root(0), "A renamed");
    s.commit(*t.root(0)->child(0), "new a1");
    s.move(0, *t.root(1), t.root(0), ArticleTree::Place::LastChildOf);
    s.addBranch(1, s.live.second.root(0), false, "after D");
    s.type(*s.live.second.root(1), "typed");
    // Five changes, counting the typed draft.
    const std::string journal = s.journalBytes();
    s.journal->startOver(s.stamp);
    // The book as these changes leave it, for the unchanged case to match.
    const std::string expected = s.expected();

    struct Case {
        const char* what;
        std::function<void(Trees&)> change; // what another program changed in the book meanwhile
        bool fits;
        std::string misfit;
    };
    const Case cases[] = {
        {"unchanged, only saved again", [](Trees&) {}, true, ""},
        {"a branch added after the last node", [](Trees& b) { b.second.addRoot("E", info("e")); }, true, ""},
        {"a node renamed", [](Trees& b) { b.first.setCaption(*b.first.root(0), "Z"); }, false,
         "node 0 of the first tree is \"Z\", not \"A\""},
        {"a branch added before the nodes, moving their indices",
         [](Trees& b) { b.first.insertBefore(*b.first.root(0), "new first", info()); }, false,
         "node 0 of the first tree is \"new first\", not \"A\""},
        {"the text changed under the change",
         [](Trees& b) { b.first.root(0)->child(0)->info()->html = "other"; }, false,
         "the text of node 1 of the first tree is not the one the change was made on"},
        {"a node removed", [](Trees& b) { b.second.remove(*b.second.root(0)); }, false,
         "no node 0 of the second tree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trees current(kSmallBook);
        c.change(current);
        const std::string before = current.dump();
        // A stamp unlike the file's makes parseJournal class the journal as another version.
        const FoundJournal found = parseJournal(journal, DataFileStamp{true, 1, 2, 3});
        ASSERT_EQ(found.state, State::OtherVersion);
        EXPECT_EQ(found.changeCount(), 5u);

        // The dry run works on a copy, which must first dump the same as the current book.
        Trees scratch("");
        copyTree(current.first, scratch.first);
        copyTree(current.second, scratch.second);
        EXPECT_EQ(scratch.dump(), before);
        PlainTrees dryRun(scratch.first, scratch.second);
        const ReplayResult check = checkJournalFits(found, dryRun);
        EXPECT_EQ(!check.stoppedEarly, c.fits);
        // The misfit message names the tree, the node index and the caption found against the one
        // expected.
        EXPECT_EQ(check.misfit, c.misfit);
        EXPECT_EQ(current.dump(), before); // the check changes only the copy
        if (c.fits) {
            PlainTrees target(current.first, current.second);
            EXPECT_FALSE(replayJournal(found, target).stoppedEarly);
            // Applying for real must give what the dry run gave.
            EXPECT_EQ(current.dump(), scratch.dump());
            if (std::string(c.what).starts_with("unchanged")) {
                EXPECT_EQ(current.dump(), expected);
            }
        }
    }
}

TEST_F(JournalRecoveryTest, journalThatNamesNoCaptions_neverFitsAnotherVersion) {
    JournalSession& s = crashedSession();
    FoundJournal found = parseJournal(s.journalBytes(), DataFileStamp{});
    // Without known captions no entry can be matched to its node, so the check must refuse the
    // journal.
    for (JournalEntry& e : found.entries)
        e.captionsKnown = false;
    Trees book(s.bytes);
    PlainTrees target(book.first, book.second);
    EXPECT_TRUE(checkJournalFits(found, target).stoppedEarly);
}
