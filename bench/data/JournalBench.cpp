// What the recovery journal costs the UI thread on the large book: recording one change of each kind,
// recording the editor's draft of a 1 MB article after a keystroke, and replaying a long journal at
// start-up. The sync delay is the argument: 0 syncs each entry before recording returns, otherwise
// the disk is reached by the journal's own thread.

#include "BookGenerator.h"

#include "zelmara/data/JournalRecovery.h"
#include "zelmara/data/RecoveryJournal.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

using namespace zelmara;

namespace {

constexpr int kArticles = 200'000;
constexpr int kTextBytes = 500;

struct LargeBook {
    ArticleTree first;
    ArticleTree second;
    LargeBook() { bench::generateBook(first, second, kArticles, kTextBytes, 1); }
};

LargeBook& largeBook() {
    static LargeBook book;
    return book;
}

// A folder with a data file, removed afterwards; the journal goes beside the file.
struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zelmara-journal-bench-" + std::to_string(::getpid()));
    std::filesystem::path dataFile = path / "Morlenka.dat";
    Folder() {
        std::filesystem::create_directories(path);
        std::ofstream(dataFile) << "book";
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

RecoveryJournal::Options options(const benchmark::State& state) {
    return {.syncDelay = std::chrono::milliseconds(state.range(0))};
}

ArticleNode& randomNode(std::mt19937& rng, const ArticleTree& tree) {
    return tree.nodeAt(static_cast<int>(rng() % static_cast<unsigned>(tree.count())));
}

void BM_RecordRename(benchmark::State& state) {
    LargeBook& book = largeBook();
    Folder folder;
    RecoveryJournal journal(folder.dataFile, book.first, book.second, stampOf(folder.dataFile),
                            options(state));
    std::mt19937 rng(1);
    for (auto _ : state)
        journal.recordRename(randomNode(rng, book.first), "Новое название ветви");
    journal.flush();
}
BENCHMARK(BM_RecordRename)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Adding a branch and deleting it again, each recorded: two changes per iteration.
void BM_RecordAddAndDelete(benchmark::State& state) {
    LargeBook& book = largeBook();
    Folder folder;
    RecoveryJournal journal(folder.dataFile, book.first, book.second, stampOf(folder.dataFile),
                            options(state));
    std::mt19937 rng(2);
    for (auto _ : state) {
        ArticleNode& parent = randomNode(rng, book.first);
        journal.recordAddBranch(book.first, &parent, true, "Новая ветвь");
        ArticleNode& added = book.first.addChild(parent, "Новая ветвь", std::make_unique<ArticlePayload>());
        journal.recordRemoveBranch(added);
        book.first.remove(added);
    }
    journal.flush();
}
BENCHMARK(BM_RecordAddAndDelete)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Moving a root to the end of the top level: its indices are the largest the journal computes.
void BM_RecordMove(benchmark::State& state) {
    LargeBook& book = largeBook();
    Folder folder;
    RecoveryJournal journal(folder.dataFile, book.first, book.second, stampOf(folder.dataFile),
                            options(state));
    for (auto _ : state) {
        ArticleNode& root = *book.first.firstRoot();
        journal.recordMoveBranch(root, nullptr, ArticleTree::Place::LastRoot);
        book.first.move(root, nullptr, ArticleTree::Place::LastRoot);
    }
    journal.flush();
}
BENCHMARK(BM_RecordMove)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The editor's text after one more keystroke in the middle of a 1 MB article, and its commit.
void BM_RecordDraftOfLargeArticle(benchmark::State& state) {
    LargeBook& book = largeBook();
    Folder folder;
    RecoveryJournal journal(folder.dataFile, book.first, book.second, stampOf(folder.dataFile),
                            options(state));
    ArticleNode& node = *book.second.firstRoot();
    const std::string kept = node.info()->html;
    std::string text;
    while (text.size() < 1'000'000)
        text += kept.empty() ? std::string("<p>текст</p>\r\n") : kept;
    node.info()->html = text;
    std::size_t caret = text.size() / 2;
    for (auto _ : state) {
        text.insert(caret++, 1, 'x');
        journal.recordDraft(node, text);
    }
    journal.recordCommit(node, text);
    journal.flush();
    node.info()->html = kept;
}
BENCHMARK(BM_RecordDraftOfLargeArticle)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Start-up after a crash: a journal of 10,000 changes of every kind replayed on the large book.
void BM_ReplayLongJournal(benchmark::State& state) {
    Folder folder;
    {
        LargeBook book;
        RecoveryJournal journal(folder.dataFile, book.first, book.second, stampOf(folder.dataFile),
                                {.syncDelay = std::chrono::milliseconds(500)});
        std::mt19937 rng(3);
        for (int i = 0; i < 10'000; ++i) {
            ArticleNode& node = randomNode(rng, book.first);
            switch (i % 5) {
            case 0:
                journal.recordRename(node, "Название");
                book.first.setCaption(node, "Название");
                break;
            case 1:
                journal.recordAddBranch(book.first, &node, true, "Новая ветвь");
                book.first.addChild(node, "Новая ветвь", std::make_unique<ArticlePayload>());
                break;
            case 2:
                journal.recordRemoveBranch(node);
                book.first.remove(node);
                break;
            case 3: {
                ArticleNode& target = randomNode(rng, book.first);
                journal.recordMoveBranch(node, &target, ArticleTree::Place::Before);
                book.first.move(node, &target, ArticleTree::Place::Before);
                break;
            }
            default:
                journal.recordCommit(node, node.info()->html + "<p>текст</p>");
                node.info()->html += "<p>текст</p>";
                break;
            }
        }
    }
    const FoundJournal found = findJournal(folder.dataFile, stampOf(folder.dataFile));
    for (auto _ : state) {
        state.PauseTiming();
        {
            LargeBook book;
            state.ResumeTiming();
            PlainTrees target(book.first, book.second);
            const ReplayResult result = replayJournal(found, target);
            state.PauseTiming();
            if (result.stoppedEarly)
                state.SkipWithError("the replay stopped early");
        }
        state.ResumeTiming();
    }
    state.counters["journal_KB"] = static_cast<double>(found.lengthAfter(found.entries.size())) / 1e3;
}
BENCHMARK(BM_ReplayLongJournal)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// What a save adds before it writes the file: the size it will write, recorded and synced.
void BM_SaveStarting(benchmark::State& state) {
    LargeBook& book = largeBook();
    Folder folder;
    RecoveryJournal journal(folder.dataFile, book.first, book.second, stampOf(folder.dataFile),
                            {.syncDelay = std::chrono::milliseconds(500)});
    for (auto _ : state)
        journal.saveStarting();
}
BENCHMARK(BM_SaveStarting)->Unit(benchmark::kMillisecond)->UseRealTime();

// A journal written for another version of the book, tried on a copy of the large book before it is
// offered: the copy and the trial, for 10,000 changes of every kind.
void BM_CheckLongJournalFits(benchmark::State& state) {
    Folder folder;
    LargeBook current;
    {
        LargeBook book;
        RecoveryJournal journal(folder.dataFile, book.first, book.second, stampOf(folder.dataFile),
                                {.syncDelay = std::chrono::milliseconds(500)});
        std::mt19937 rng(4);
        for (int i = 0; i < 10'000; ++i) {
            ArticleNode& node = randomNode(rng, book.first);
            if (i % 2 == 0) {
                journal.recordRename(node, "Название");
                book.first.setCaption(node, "Название");
            } else {
                journal.recordCommit(node, node.info()->html + "<p>текст</p>");
                node.info()->html += "<p>текст</p>";
            }
        }
    }
    const FoundJournal found = findJournal(folder.dataFile, DataFileStamp{});
    for (auto _ : state) {
        ArticleTree first, second;
        copyTree(current.first, first);
        copyTree(current.second, second);
        PlainTrees scratch(first, second);
        if (checkJournalFits(found, scratch).stoppedEarly)
            state.SkipWithError("the journal did not fit");
    }
}
BENCHMARK(BM_CheckLongJournalFits)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A damaged journal at start-up: 16 MB of random bytes after the header, every offset of which is
// tried as the start of a whole entry before the damage is called the end of a cut-short write.
void BM_FindJournalOfRandomBytes(benchmark::State& state) {
    Folder folder;
    std::string bytes = encodeHeader({.stamp = stampOf(folder.dataFile), .started = 1});
    std::mt19937 rng(5);
    while (bytes.size() < (16u << 20))
        bytes += static_cast<char>(rng());
    std::ofstream(journalPathFor(folder.dataFile), std::ios::binary) << bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(findJournal(folder.dataFile, stampOf(folder.dataFile)));
}
BENCHMARK(BM_FindJournalOfRandomBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
