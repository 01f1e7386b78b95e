#include "JournalSession.h"

#include <gtest/gtest.h>

#include <random>

#include <sys/stat.h>
#include <sys/types.h>

using namespace zelmara;
using namespace zelmara::test;
using Place = ArticleTree::Place;

namespace {

class RecoveryJournalTest : public JournalFolder {};

// Every kind of change in both trees; `after` is told the state a replay must give after each change.
void editEverything(
    JournalSession& s, const std::function<void()>& after = [] {}) {
    ArticleTree& t = s.live.first;
    ArticleNode& a = *t.root(0);
    ArticleNode& b = *t.root(1);
    s.addBranch(0, &b, false, "after B"); // after the last root
    after();
    ArticleNode& first = *t.root(2);
    s.addBranch(0, a.child(0), false, "between A1 and A2"); // after a middle child
    after();
    ArticleNode& sub = *a.child(1);
    s.addBranch(0, &sub, true, "Новая ветвь"); // a subordinate branch
    after();
    s.addBranch(0, nullptr, false, "nothing selected"); // the last root
    after();
    s.rename(0, b, "B renamed");
    after();
    s.commit(*a.child(0), "new a1 text");
    after();
    s.type(b, "  b typed ");
    after();
    s.commit(b, "b typed"); // the commit of what was typed, trimmed
    after();
    s.type(first, "typed into a node that goes");
    after();
    s.move(0, b, &a, Place::LastChildOf); // dropped onto a row
    after();
    s.move(0, *a.child(0), &sub, Place::Before); // dropped on the indentation
    after();
    s.move(0, a, &sub, Place::LastChildOf); // into its own subtree: refused as it was live
    after();
    s.move(0, sub, nullptr, Place::LastRoot); // dropped below the last node
    after();
    s.remove(0, first); // the draft typed into it goes with it
    after();
    ArticleNode& d = *s.live.second.root(0);
    s.addBranch(1, &d, true, "D1");
    after();
    s.rename(1, d, "");
    after();
    s.type(*d.child(0), "\r\n  <p>never committed</p>\r\n");
    after();
    s.type(*d.child(0), "\r\n  <p>never committed, edited</p>\r\n");
    after();
}

std::string randomText(std::mt19937& rng) {
    std::string out;
    const int length = static_cast<int>(rng() % 12);
    for (int i = 0; i < length; ++i)
        out += static_cast<char>(" \r\nab<>&\xE0\xFF"[rng() % 11]);
    return out;
}

ArticleNode* randomNode(std::mt19937& rng, const ArticleTree& tree) {
    return tree.count() == 0 ? nullptr
                             : &tree.nodeAt(static_cast<int>(rng() % static_cast<unsigned>(tree.count())));
}

} // namespace

TEST_F(RecoveryJournalTest, nothingIsWrittenBeforeTheFirstChange_andStartOverRemovesTheJournal) {
    JournalSession s(folder, kSmallBook);
    EXPECT_FALSE(std::filesystem::exists(s.journal->path()));
    EXPECT_EQ(s.journal->path(), folder / "Morlenka.dat.journal");

    s.rename(0, *s.live.first.root(0), "A renamed");
    EXPECT_TRUE(std::filesystem::exists(s.journal->path()));

    // Saved: the journal goes, and the next change starts one against the file as saved.
    const DataFileStamp saved{true, 1, 2, 3};
    s.journal->startOver(saved);
    EXPECT_FALSE(std::filesystem::exists(s.journal->path()));
    s.rename(0, *s.live.first.root(0), "A again");
    const FoundJournal found = parseJournal(s.journalBytes(), saved);
    EXPECT_EQ(found.state, FoundJournal::State::Recoverable);
    ASSERT_EQ(found.entries.size(), 1u);
    EXPECT_EQ(found.entries[0].caption, "A again");
    EXPECT_EQ(s.journal->failure(), "");
}

TEST_F(RecoveryJournalTest, draftThatChangesNothing_isNotRecorded) {
    JournalSession s(folder, kSmallBook);
    ArticleNode& a = *s.live.first.root(0);
    s.type(a, "a"); // the article as loaded into the editor
    EXPECT_FALSE(std::filesystem::exists(s.journal->path()));
    s.type(a, "ab");
    s.type(a, "ab");
    s.type(a, "a"); // typed and undone: the draft is back to the article, and that is recorded
    EXPECT_EQ(parseJournal(s.journalBytes(), s.stamp).entries.size(), 2u);
    EXPECT_EQ(s.replayed(), s.expected());
}

TEST_F(RecoveryJournalTest, replayOnTheBookAsRead_reproducesEveryKindOfChange) {
    JournalSession s(folder, kSmallBook);
    editEverything(s);
    ReplayResult result;
    EXPECT_EQ(s.replayed(&result), s.expected());
    EXPECT_FALSE(result.stoppedEarly);
    EXPECT_TRUE(result.draftSettled);
    EXPECT_EQ(s.journal->failure(), "");
}

// A crash in mid-append leaves the journal cut anywhere: the replay gives the book as it was after
// the last whole entry, and says that the end was damaged unless the cut fell between entries.
TEST_F(RecoveryJournalTest, journalCutAtAnyByte_replaysUpToItsLastWholeEntry) {
    JournalSession s(folder, kSmallBook);
    std::vector<std::string> states{s.expected()};
    editEverything(s, [&] { states.push_back(s.expected()); });
    const std::string whole = s.journalBytes();
    const FoundJournal all = parseJournal(whole, s.stamp);
    ASSERT_EQ(all.entries.size() + 1, states.size());

    for (std::size_t cut = headerSize(); cut <= whole.size(); ++cut) {
        const std::string bytes = whole.substr(0, cut);
        const FoundJournal found = parseJournal(bytes, s.stamp);
        const std::size_t entries = found.entries.size();
        ASSERT_EQ(s.replayed(bytes), states[entries]) << "cut at " << cut;
        ASSERT_EQ(found.damagedEnd, found.lengthAfter(entries) != cut) << "cut at " << cut;
    }
}

TEST_F(RecoveryJournalTest, randomSessions_replayToTheLiveBook) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const std::filesystem::path session = folder / std::to_string(seed);
        std::filesystem::create_directory(session);
        JournalSession s(session, kSmallBook);
        for (int step = 0; step < 150; ++step) {
            const int tree = static_cast<int>(rng() % 2);
            ArticleTree& t = s.live[tree];
            ArticleNode* node = randomNode(rng, t);
            switch (rng() % 7) {
            case 0:
                s.addBranch(tree, rng() % 3 == 0 ? nullptr : node, rng() % 2 == 0, randomText(rng));
                break;
            case 1:
                if (node && rng() % 3 == 0)
                    s.remove(tree, *node);
                break;
            case 2:
                if (node)
                    s.move(tree, *node, randomNode(rng, t), static_cast<Place>(rng() % 3));
                break;
            case 3:
                if (node)
                    s.rename(tree, *node, randomText(rng));
                break;
            case 4:
                if (node)
                    s.commit(*node, trim(randomText(rng)));
                break;
            default: // typing goes on in the article of the last draft, now and then in another
                if (s.draftNode && rng() % 4 != 0) {
                    std::string text = s.draft;
                    text.insert(rng() % (text.size() + 1), randomText(rng));
                    s.type(*s.draftNode, text);
                } else if (node) {
                    s.type(*node, node->info()->html + randomText(rng));
                }
                break;
            }
        }
        EXPECT_EQ(s.replayed(), s.expected());
        EXPECT_EQ(s.journal->failure(), "");
    }
}

TEST_F(RecoveryJournalTest, typingInALargeArticle_recordsOnlyTheBytesAroundTheCaret) {
    std::string article;
    while (article.size() < 1'000'000)
        article += "<p>Строка статьи, довольно длинная, чтобы статья вышла большой.</p>\r\n";
    JournalSession s(folder, "<Morlenka><Item><Caption>big</Caption><Text>" +
                                 replaceAll(replaceAll(article, "<", "&lt;"), ">", "&gt;") +
                                 "</Text></Item></Morlenka>");
    ArticleNode& big = *s.live.first.root(0);
    std::string text = big.info()->html;
    for (int i = 0; i < 100; ++i) {
        text.insert(text.size() / 2 + static_cast<std::size_t>(i) * 10, "ab");
        s.type(big, text);
    }
    s.commit(big, trim(text));
    EXPECT_LT(s.journalBytes().size(), 101 * 100u);
    EXPECT_EQ(s.replayed(), s.expected());
}

TEST_F(RecoveryJournalTest, resumedAfterACrash_cutsTheDamagedEnd_settlesTheDraft_andRecordsOn) {
    JournalSession s(folder, kSmallBook);
    s.rename(0, *s.live.first.root(0), "A renamed");
    s.type(*s.live.first.root(1), "typed, never committed ");
    s.journal.reset(); // killed: the file stays, its last entry half written
    std::string bytes = s.journalBytes();
    bytes += encodeEntry({.op = JournalOp::Rename, .caption = "lost"}).substr(0, 10);
    TempFolder::writeFile(folder / "Morlenka.dat.journal", bytes);

    // The next start: the book read afresh, the journal found, replayed and taken on.
    Trees restarted(s.bytes);
    const FoundJournal found = findJournal(s.dataFile, stampOf(s.dataFile));
    ASSERT_EQ(found.state, FoundJournal::State::Recoverable);
    EXPECT_TRUE(found.damagedEnd);
    PlainTrees target(restarted.first, restarted.second);
    const ReplayResult result = replayJournal(found, target);
    EXPECT_TRUE(result.draftSettled);
    const std::string recovered = restarted.dump();
    EXPECT_EQ(recovered, "A renamed:a | .A1:a1 | .A2 | B:typed, never committed # D:d");

    RecoveryJournal journal(s.dataFile, restarted.first, restarted.second, s.stamp);
    journal.resume(found.lengthAfter(result.applied), result.draftSettled);
    // Typing on in the article whose draft was settled takes the settled text as its base.
    journal.recordDraft(*restarted.first.root(1), "typed, never committed, and more");
    restarted.first.root(1)->info()->html = "typed, never committed, and more";
    journal.recordRename(*restarted.second.root(0), "D renamed");
    restarted.second.setCaption(*restarted.second.root(0), "D renamed");
    EXPECT_EQ(journal.failure(), "");

    const FoundJournal again = parseJournal(s.journalBytes(), s.stamp);
    EXPECT_FALSE(again.damagedEnd);
    // After the part kept, the draft settled as the replay settled it.
    ASSERT_EQ(again.entries.size(), 5u);
    EXPECT_EQ(again.entries[2].op, JournalOp::SettleDraft);
    EXPECT_EQ(s.replayed(), restarted.dump());
}

TEST_F(RecoveryJournalTest, secondCopyOfTheProgram_leavesTheFirstOnesJournalAlone_andRecordsElsewhere) {
    JournalSession s(folder, kSmallBook);
    s.rename(0, *s.live.first.root(0), "first copy");
    const std::string before = s.journalBytes();

    EXPECT_EQ(findJournal(s.dataFile, s.stamp).state, FoundJournal::State::InUse);
    Trees other(s.bytes);
    {
        RecoveryJournal second(s.dataFile, other.first, other.second, s.stamp);
        second.recordRename(*other.first.root(0), "second copy");
        EXPECT_EQ(second.failure(), "");
        EXPECT_EQ(second.path(), fallbackJournalPathFor(s.dataFile));
        EXPECT_NE(second.relocation().find("Another running copy of the program keeps it"), std::string::npos)
            << second.relocation();
        EXPECT_EQ(parseJournal(readFile(second.path()), s.stamp).entries.at(0).caption, "second copy");
        second.startOver(s.stamp); // a save by the second copy removes nothing of the first's
        EXPECT_FALSE(std::filesystem::exists(fallbackJournalPathFor(s.dataFile)));
    }
    EXPECT_EQ(s.journalBytes(), before);
    s.journal.reset();
    EXPECT_EQ(findJournal(s.dataFile, s.stamp).state, FoundJournal::State::Recoverable);
}

// Copy B read the book before copy A's first change; A was killed; B's first change finds A's journal
// in its place and keeps it aside whole.
TEST_F(RecoveryJournalTest, killedCopysJournalInThePlace_isKeptAside_neverTruncated) {
    JournalSession a(folder, kSmallBook);
    Trees other(a.bytes);
    RecoveryJournal b(a.dataFile, other.first, other.second, a.stamp);
    a.rename(0, *a.live.first.root(0), "typed in A");
    a.journal.reset(); // killed
    const std::string before = a.journalBytes();

    b.recordRename(*other.first.root(1), "typed in B");
    EXPECT_EQ(b.failure(), "");
    EXPECT_EQ(b.path(), a.dataFile.string() + ".journal");
    const std::vector<std::filesystem::path> aside = b.takeKeptAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), before);
    EXPECT_TRUE(b.takeKeptAside().empty());
    EXPECT_EQ(parseJournal(a.journalBytes(), a.stamp).entries.at(0).caption, "typed in B");
}

// Whatever stands in the journal's place that is not a journal file is left as it is, and the changes
// are recorded at the fallback place, with the reason naming the file beside the book.
TEST_F(RecoveryJournalTest, journalPlaceThatCannotBeUsed_isLeftAlone_andTheJournalGoesElsewhere) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& journal)> make;
        std::string reason;
    };
    const Case cases[] = {
        {"a folder",
         [&](auto& journal) {
             std::filesystem::create_directory(journal);
             writeFile(journal / "notes.txt", "mine");
         },
         "not a journal file"},
        {"a pipe", [](auto& journal) { ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0); },
         "not a journal file"},
        {"a link to the user's file",
         [&](auto& journal) {
             writeFile(folder / "elsewhere.txt", "precious");
             std::filesystem::create_symlink(folder / "elsewhere.txt", journal);
         },
         "not a journal file"},
        {"a link to nowhere",
         [&](auto& journal) { std::filesystem::create_symlink(folder / "nowhere", journal); },
         "not a journal file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path session = folder / "book";
        std::filesystem::remove_all(session);
        std::filesystem::remove_all(folder / "state");
        std::filesystem::create_directory(session);
        JournalSession s(session, kSmallBook);
        const std::filesystem::path usual = session / "Morlenka.dat.journal";
        // Made after the start, as a link that appears while the program runs.
        c.make(usual);
        const auto kindBefore = std::filesystem::symlink_status(usual).type();
        s.rename(0, *s.live.first.root(0), "A renamed");
        s.type(*s.live.first.root(1), "typed");

        EXPECT_EQ(s.journal->failure(), "");
        EXPECT_EQ(s.journal->path(), fallbackJournalPathFor(s.dataFile));
        EXPECT_NE(s.journal->relocation().find(usual.string()), std::string::npos) << s.journal->relocation();
        EXPECT_NE(s.journal->relocation().find(c.reason), std::string::npos) << s.journal->relocation();
        EXPECT_EQ(std::filesystem::symlink_status(usual).type(), kindBefore);
        if (std::filesystem::exists(folder / "elsewhere.txt")) {
            EXPECT_EQ(readFile(folder / "elsewhere.txt"), "precious");
        }
        if (std::filesystem::is_directory(usual)) {
            EXPECT_EQ(readFile(usual / "notes.txt"), "mine");
        }

        // The next start finds the changes there.
        s.journal.reset();
        const JournalSearch search = findJournals(s.dataFile, s.stamp);
        ASSERT_EQ(search.found.size(), 1u);
        EXPECT_EQ(search.found[0].path, fallbackJournalPathFor(s.dataFile));
        EXPECT_EQ(s.replayed(readFile(search.found[0].path)), s.expected());
        ASSERT_EQ(search.problems.size(), 1u);
        EXPECT_EQ(search.problems[0].path(), usual);
    }
}

// The folder was closed for writing in the last run; in this one the journal found at the fallback
// place is taken on there, and the changes go on after it.
TEST_F(RecoveryJournalTest, journalFoundAtTheFallbackPlace_isTakenOnThere) {
    JournalSession s(folder, kSmallBook);
    std::filesystem::create_directory(folder / "Morlenka.dat.journal");
    s.rename(0, *s.live.first.root(0), "A renamed");
    s.journal.reset();
    std::filesystem::remove(folder / "Morlenka.dat.journal");

    const FoundJournal found = findJournal(s.dataFile, s.stamp);
    ASSERT_EQ(found.state, FoundJournal::State::Recoverable);
    EXPECT_EQ(found.path, fallbackJournalPathFor(s.dataFile));
    Trees book(s.bytes);
    PlainTrees target(book.first, book.second);
    const ReplayResult result = replayJournal(found, target);
    RecoveryJournal journal(s.dataFile, book.first, book.second, s.stamp);
    journal.resume(found.lengthAfter(result.applied), result.draftSettled);
    journal.recordRename(*book.second.root(0), "D renamed");
    EXPECT_EQ(journal.failure(), "");
    EXPECT_EQ(journal.path(), found.path);
    EXPECT_EQ(parseJournal(readFile(found.path), s.stamp).entries.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder / "Morlenka.dat.journal"));
}

TEST_F(RecoveryJournalTest, journalThatCannotBeWrittenAnywhere_stopsRecordingAndSaysWhy) {
    ::unsetenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    ::unsetenv("HOME");
    Trees book(kSmallBook);
    RecoveryJournal journal(folder / "missing" / "Morlenka.dat", book.first, book.second, {});
    journal.recordRename(*book.first.root(0), "x");
    journal.recordRemoveBranch(*book.first.root(1));
    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(journal.failure().rfind(
                  "Cannot create file \"" + (folder / "missing/Morlenka.dat.journal").string(), 0),
              0u)
        << journal.failure();
}

TEST_F(RecoveryJournalTest, journalIsNoMoreOpenToOthersThanTheDataFile) {
    const mode_t mask = ::umask(022);
    for (const mode_t mode : {0600, 0640, 0644, 0444}) {
        SCOPED_TRACE(mode);
        const std::filesystem::path session = folder / std::to_string(mode);
        std::filesystem::create_directory(session);
        JournalSession s(session, kSmallBook);
        std::filesystem::permissions(s.dataFile, static_cast<std::filesystem::perms>(mode));
        s.rename(0, *s.live.first.root(0), "x");
        struct stat st {};
        ASSERT_EQ(::stat(s.journal->path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode & ~022u);
    }
    ::umask(mask);
}

TEST_F(RecoveryJournalTest, flushWaitsForTheDiskWithoutWaitingOutTheSyncDelay) {
    JournalSession s(folder, kSmallBook, {.syncDelay = std::chrono::hours(1)});
    for (int i = 0; i < 3; ++i) {
        s.rename(0, *s.live.first.root(0), "renamed " + std::to_string(i));
        s.journal->flush();
    }
    EXPECT_EQ(s.replayed(), s.expected());
}
