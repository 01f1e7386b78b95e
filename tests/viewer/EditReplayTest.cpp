// A journal tried on copies of a book through the tree edits, as the window makes them: links that an
// edit renumbers and undone changes fit only when replayed the way they were made.

#include "zelmara/viewer/EditReplay.h"
#include "zelmara/data/JournalRecovery.h"
#include "zelmara/data/RecoveryJournal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace zelmara {
namespace {

std::unique_ptr<ArticlePayload> text(std::string html) {
    return std::make_unique<ArticlePayload>(ArticlePayload{std::move(html)});
}

// A links to C8 by its absolute index, so moving B to the end renumbers the link in A's text, to a
// number one digit shorter.
void makeBook(ArticleTree& first, ArticleTree& second) {
    first.addRoot("A", text("see <a href=\"tree10\">C8</a>"));
    first.addRoot("B", text("b"));
    for (int i = 0; i < 10; ++i)
        first.addRoot("C" + std::to_string(i), text("c"));
    second.addRoot("D", text("d"));
}

std::string dump(const ArticleTree& tree) {
    std::string out;
    for (int i = 0; i < tree.count(); ++i) {
        const ArticleNode& n = tree.nodeAt(i);
        out += std::string(static_cast<std::size_t>(n.level()), '.') + n.caption() + ":" + n.info()->html +
               " | ";
    }
    return out;
}

TEST(EditReplayTest, journalWithRenumberedLinksAndUndo_fitsACopyOfTheSameNodesOnlyThroughTheEdits) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zelmara-edit-replay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path dataFile = folder / "Morlenka.dat";
    std::ofstream(dataFile) << "book";

    ArticleTree first, second;
    makeBook(first, second);
    std::string journalBytes;
    {
        RecoveryJournal journal(dataFile, first, second, stampOf(dataFile),
                                {.syncDelay = std::chrono::milliseconds(0)});
        EditReplay live(first, second);
        journal.recordMoveBranch(*first.root(1), nullptr, ArticleTree::Place::LastRoot);
        live.moveBranch(first, *first.root(1), nullptr, ArticleTree::Place::LastRoot);
        ASSERT_EQ(first.root(0)->info()->html, "see <a href=\"tree9\">C8</a>"); // renumbered by the move
        journal.recordCommit(*first.root(0), first.root(0)->info()->html + " and more");
        live.commitText(first, *first.root(0), first.root(0)->info()->html + " and more");
        journal.recordRename(*second.root(0), "D renamed");
        live.rename(second, *second.root(0), "D renamed");
        ASSERT_TRUE(live.undo());
        journal.recordUndo();
        ASSERT_EQ(journal.failure(), "");
        std::ifstream in(journalPathFor(dataFile), std::ios::binary);
        journalBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        journal.startOver(stampOf(dataFile));
    }
    std::filesystem::remove_all(folder);

    // Read back as written for another version of the book.
    const FoundJournal found = parseJournal(journalBytes, DataFileStamp{true, 1, 2, 3});
    ASSERT_EQ(found.state, FoundJournal::State::OtherVersion);
    ArticleTree current1, current2;
    makeBook(current1, current2);

    ArticleTree plain1, plain2;
    copyTree(current1, plain1);
    copyTree(current2, plain2);
    PlainTrees plain(plain1, plain2);
    // Without the edits the link is not renumbered, and the commit was made on a text of another length.
    const ReplayResult plainCheck = checkJournalFits(found, plain);
    EXPECT_EQ(plainCheck.applied, 1u);
    EXPECT_EQ(plainCheck.misfit,
              "the text of node 0 of the first tree is not the one the change was made on");

    ArticleTree scratch1, scratch2;
    copyTree(current1, scratch1);
    copyTree(current2, scratch2);
    EditReplay dryRun(scratch1, scratch2);
    const ReplayResult check = checkJournalFits(found, dryRun);
    EXPECT_FALSE(check.stoppedEarly) << check.misfit;

    EditReplay target(current1, current2);
    EXPECT_FALSE(replayJournal(found, target).stoppedEarly);
    EXPECT_EQ(dump(current1) + dump(current2), dump(first) + dump(second));
    EXPECT_EQ(dump(scratch1) + dump(scratch2), dump(first) + dump(second));
}

} // namespace
} // namespace zelmara
