// Keeping the links of a large book: one structural change near the top of the first tree with every
// link rewrite it brings, "what links here" for a node, and the index's build time and memory.
//
// The book is the generated one of the measurements (200,000 articles of about 500 bytes), with a link
// added to every article that has none, so the first tree (120,000 articles) holds about 220,000 links
// and a change near its top moves nearly every target.

#include "BookGenerator.h"

#include "zelmara/viewer/LinkContext.h"
#include "zelmara/viewer/LinkIndex.h"
#include "zelmara/viewer/LinkScanner.h"
#include "zelmara/viewer/TreeEdits.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <random>
#include <string>

namespace {

using zelmara::ArticleTree;

struct LinkedBook {
    LinkedBook() {
        zelmara::bench::generateBook(first, second, 200'000, 500, 1);
        std::mt19937 rng(7);
        for (ArticleTree* tree : {&first, &second}) {
            for (int i = 0; i < tree->count(); ++i) {
                std::string& text = tree->nodeAt(i).info()->html;
                bookBytes += text.size();
                if (zelmara::findArticleLinks(text).empty())
                    text += " <a href=\"tree" + std::to_string(rng() % static_cast<unsigned>(tree->count())) +
                            "\">see</a>";
            }
        }
    }
    ArticleTree first;
    ArticleTree second;
    std::size_t bookBytes = 0; // the texts alone, a little less than the data file
};

LinkedBook& book() {
    static LinkedBook built;
    return built;
}

zelmara::LinkIndex& firstIndex() {
    static zelmara::LinkIndex index(book().first);
    return index;
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

void BM_BuildIndex(benchmark::State& state) {
    LinkedBook& b = book();
    std::size_t links = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        zelmara::LinkIndex first(b.first);
        zelmara::LinkIndex second(b.second);
        first.build();
        second.build();
        state.PauseTiming();
        bytes = heapInUse() - before;
        links = first.linkCount() + second.linkCount();
        state.ResumeTiming();
    }
    state.counters["links"] = static_cast<double>(links);
    state.counters["index_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["texts_MB"] = static_cast<double>(b.bookBytes) / 1e6;
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

// The thread's own processor time, which other programs on a busy machine do not inflate as they do
// the wall clock.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Times only the change, by the wall clock and in processor time ("cpu_ms"); undoing it, which costs
// as much, readies the next round.
template <class MakeEdit> void timeEdit(benchmark::State& state, MakeEdit makeEdit) {
    LinkedBook& b = book();
    zelmara::LinkIndex& links = firstIndex();
    links.build();
    double cpu = 0;
    for (auto _ : state) {
        std::unique_ptr<zelmara::TreeEdit> edit = makeEdit(b.first, links);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuSeconds();
        edit->apply();
        cpu += cpuSeconds() - cpuStart;
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        edit->revert();
    }
    state.counters["nodes"] = static_cast<double>(b.first.count());
    state.counters["cpu_ms"] = 1000 * cpu / static_cast<double>(state.iterations());
}

// A new node right after the first root's first child: every later target moves by one.
void BM_AddNearTop(benchmark::State& state) {
    timeEdit(state, [](ArticleTree& tree, zelmara::LinkIndex& links) {
        return std::make_unique<zelmara::AddBranch>(tree, links, 1, false, "new");
    });
}
BENCHMARK(BM_AddNearTop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The second root's branch moved before the first: both branches' targets move.
void BM_MoveNearTop(benchmark::State& state) {
    timeEdit(state, [](ArticleTree& tree, zelmara::LinkIndex& links) {
        return std::make_unique<zelmara::MoveBranch>(tree, links, tree.root(0)->subtreeSize(), 0,
                                                     ArticleTree::Place::Before);
    });
}
BENCHMARK(BM_MoveNearTop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A leaf near the top removed: later targets move back by one, links to it lead to its parent.
void BM_RemoveNearTop(benchmark::State& state) {
    timeEdit(state, [](ArticleTree& tree, zelmara::LinkIndex& links) {
        int leaf = 1;
        while (tree.nodeAt(leaf).hasChildren())
            ++leaf;
        return std::make_unique<zelmara::RemoveBranch>(tree, links, leaf);
    });
}
BENCHMARK(BM_RemoveNearTop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// "What links here" for the node most linked to among the first thousand, with the snippet and caption
// path of every linking article, as the list shows them.
void BM_WhatLinksHere(benchmark::State& state) {
    LinkedBook& b = book();
    zelmara::LinkIndex& links = firstIndex();
    links.build();
    const zelmara::ArticleNode* target = &b.first.nodeAt(0);
    std::size_t most = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::size_t n = links.linksTo(b.first.nodeAt(i)).size();
        if (n > most) {
            most = n;
            target = &b.first.nodeAt(i);
        }
    }
    for (auto _ : state) {
        std::size_t shown = 0;
        for (const zelmara::LinkingArticle& a : links.linksTo(*target)) {
            const zelmara::LinkSnippet s = zelmara::linkSnippet(a.article->info()->html, a.firstLinkAt);
            shown += s.before.size() + zelmara::captionPath(*a.article, " / ").size();
        }
        benchmark::DoNotOptimize(shown);
    }
    state.counters["articles"] = static_cast<double>(most);
}
BENCHMARK(BM_WhatLinksHere)->Unit(benchmark::kMillisecond);

} // namespace
