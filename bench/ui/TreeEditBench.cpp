// A structural change near the top of the first tree in the main window, on the generated book of
// about 100 MB with a link in every article: the change with all its link rewrites, the tree view's
// update, the search index's and the new article's page; its undo; the very first change, right at
// the start (it reads the links not read in the background yet) and once the background reading is
// done; and opening "Ссылки на эту статью…".

#include "BookGenerator.h"
#include "editing/LinkIndexReading.h"
#include "editing/LinkedArticlesDialog.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OpenMainWindow.h"
#include "reading/SearchIndexKeeper.h"
#include "tree/ArticleTreeView.h"

#include "WindowStandIns.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/viewer/LinkScanner.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

// The large book of the measurements, with a link added to every article that has none.
const std::filesystem::path& linkedBookFolder() {
    static QTemporaryDir dir;
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path = zelmara::bench::pathOf(dir.path());
        zelmara::ArticleTree first, second;
        zelmara::bench::generateBook(first, second, 200'000, 500, 1);
        std::mt19937 rng(7);
        for (zelmara::ArticleTree* tree : {&first, &second}) {
            for (int i = 0; i < tree->count(); ++i) {
                std::string& text = tree->nodeAt(i).info()->html;
                if (zelmara::findArticleLinks(text).empty())
                    text += " <a href=\"tree" + std::to_string(rng() % static_cast<unsigned>(tree->count())) +
                            "\">see</a>";
            }
        }
        zelmara::saveBookFile(path / "Morlenka.dat", first, second);
        return path;
    }();
    return folder;
}

struct EditingWindow {
    // `settled`: once the links and the search index were built in the background, as they are a
    // second or two after the start.
    explicit EditingWindow(bool settled = true)
        : window(openMainWindow(linkedBookFolder(), prompts, clipboard)) {
        zelmara::bench::trigger(*window, "editModeAction");
        tree = window->findChild<ArticleTreeView*>(QStringLiteral("firstSubjectTree"));
        QApplication::processEvents();
        const auto* links = window->findChild<LinkIndexReading*>();
        const auto* searchIndex = window->findChild<SearchIndexKeeper*>();
        while (settled && !(links->isDone() && searchIndex->isReady()))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    void undo() { zelmara::bench::trigger(*window, "undoAction"); }
    // A new branch after the node at index 1: nearly every link of the tree moves on by one.
    void addNearTop() {
        tree->selectNode(tree->articleTree().nodeAt(1));
        zelmara::bench::trigger(*window, "addBranchAction");
    }
    zelmara::bench::FixedAnswers prompts{true};
    zelmara::bench::NoClipboard clipboard;
    std::unique_ptr<MainWindow> window;
    ArticleTreeView* tree = nullptr;
};

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The thread's own processor time, which other programs on a busy machine do not inflate as they do
// the wall clock.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Times `timed` by the wall clock for the benchmark and by processor time in the counter "cpu_ms";
// `untimed` readies the next round.
template <class Timed, class Untimed> void timeEach(benchmark::State& state, Timed timed, Untimed untimed) {
    double cpu = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = cpuSeconds();
        timed();
        cpu += cpuSeconds() - cpuStart;
        state.SetIterationTime(seconds(start));
        untimed();
    }
    state.counters["cpu_ms"] = 1000 * cpu / static_cast<double>(state.iterations());
}

// Range 0: right after the first paint, reading the links the background has not read yet; range 1:
// once it has read them all.
void BM_Window_FirstChange(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<EditingWindow>(state.range(0) == 1);
        state.ResumeTiming();
        w->addNearTop();
        state.PauseTiming();
        w.reset(); // closing the window is no part of the change
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Window_FirstChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Window_AddNearTop(benchmark::State& state) {
    EditingWindow w;
    w.addNearTop(); // the links are read
    w.undo();
    timeEach(
        state, [&] { w.addNearTop(); }, [&] { w.undo(); });
}
BENCHMARK(BM_Window_AddNearTop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Window_UndoAddNearTop(benchmark::State& state) {
    EditingWindow w;
    w.addNearTop();
    timeEach(
        state, [&] { w.undo(); }, [&] { w.addNearTop(); });
}
BENCHMARK(BM_Window_UndoAddNearTop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A leaf near the top (range 0), or the branch at index 2 with everything below it (range 1).
void BM_Window_DeleteNearTop(benchmark::State& state) {
    EditingWindow w;
    const zelmara::ArticleTree& nodes = w.tree->articleTree();
    int index = 2;
    while (state.range(0) == 0 && nodes.nodeAt(index).hasChildren())
        ++index;
    state.counters["branch_nodes"] = nodes.nodeAt(index).subtreeSize();
    w.tree->selectNode(nodes.nodeAt(index));
    timeEach(
        state, [&] { zelmara::bench::trigger(*w.window, "deleteBranchAction"); },
        [&] {
            w.undo();
            w.tree->selectNode(nodes.nodeAt(index));
        });
}
BENCHMARK(BM_Window_DeleteNearTop)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The list for the first article, up to the dialog filled and opened.
void BM_Window_LinkedArticles(benchmark::State& state) {
    EditingWindow w;
    w.tree->selectNode(w.tree->articleTree().nodeAt(0));
    zelmara::bench::trigger(*w.window, "linkedArticlesAction"); // the links are read
    for (auto _ : state) {
        delete w.window->findChild<LinkedArticlesDialog*>();
        zelmara::bench::trigger(*w.window, "linkedArticlesAction");
    }
}
BENCHMARK(BM_Window_LinkedArticles)->Unit(benchmark::kMillisecond);

} // namespace
