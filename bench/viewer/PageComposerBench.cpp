// Composing the child-list page of a wide node deep in a large tree: what a click on such a node costs.

#include "zelmara/viewer/PageComposer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kTreeSize = 200'000;
constexpr int kChildren = 5'000;

std::unique_ptr<zelmara::ArticlePayload> text(std::string s) {
    return std::make_unique<zelmara::ArticlePayload>(zelmara::ArticlePayload{std::move(s)});
}

// Filler roots with two levels below them, then, as the very last branch, a root whose blank child holds
// the 5,000 children, so finding its absolute index has the whole tree before it.
struct WideTree {
    WideTree() {
        const int filler = kTreeSize - kChildren - 2;
        int made = 0;
        while (made < filler) {
            zelmara::ArticleNode& root = tree.addRoot("Раздел " + std::to_string(made), text("<p>x</p>"));
            ++made;
            for (int i = 0; i < 20 && made < filler; ++i) {
                zelmara::ArticleNode& chapter = tree.addChild(root, "Глава", text("<p>y</p>"));
                ++made;
                for (int j = 0; j < 9 && made < filler; ++j, ++made)
                    tree.addChild(chapter, "Статья", text("<p>z</p>"));
            }
        }
        zelmara::ArticleNode& last = tree.addRoot("Последний раздел", text("<p>x</p>"));
        wide = &tree.addChild(last, "Оглавление", text(" \r\n"));
        for (int i = 0; i < kChildren; ++i)
            tree.addChild(*wide, "Статья номер " + std::to_string(i), text("<p>w</p>"));
    }
    zelmara::ArticleTree tree;
    zelmara::ArticleNode* wide = nullptr;
};

const WideTree& wideTree() {
    static const WideTree built;
    return built;
}

// The whole click: both bodies of the selection, then the bytes the browser receives for the one that stays.
void BM_ChildListPage(benchmark::State& state) {
    const WideTree& w = wideTree();
    if (w.tree.count() != kTreeSize) {
        state.SkipWithError("tree has the wrong size");
        return;
    }
    for (auto _ : state) {
        std::vector<std::string> bodies = zelmara::selectionPageBodies(w.tree, w.wide);
        std::string bytes = zelmara::pageBytes(bodies.back());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ChildListPage)->Unit(benchmark::kMicrosecond);

// Its parts, to tell composing from framing.
void BM_ChildList(benchmark::State& state) {
    const WideTree& w = wideTree();
    for (auto _ : state) {
        std::string list = zelmara::childList(w.tree, *w.wide);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_ChildList)->Unit(benchmark::kMicrosecond);

void BM_PageBytes(benchmark::State& state) {
    const std::string body = zelmara::selectionPageBodies(wideTree().tree, wideTree().wide).back();
    for (auto _ : state) {
        std::string bytes = zelmara::pageBytes(body);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_PageBytes)->Unit(benchmark::kMicrosecond);

// The one walk to the node's place that the whole list needs.
void BM_AbsoluteIndexOfWideNode(benchmark::State& state) {
    const WideTree& w = wideTree();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.tree.absoluteIndex(*w.wide));
}
BENCHMARK(BM_AbsoluteIndexOfWideNode);

} // namespace
