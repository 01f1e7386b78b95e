// Start-up to the first article on screen: the main window opened as the program opens it (without
// the splash and its half-second pause), on the offscreen platform. Two books: the sample one beside
// this program and a generated one of about 100 MB. The window is opened again and again in one warm
// process, which misses what a real start costs most (the heap growing, the first pages of text);
// bench/app/fresh_start.sh times a fresh process instead, and the figures given for the program come
// from there.

#include "BookGenerator.h"
#include "WindowStandIns.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OpenMainWindow.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

void openWindow(benchmark::State& state, const std::filesystem::path& folder) {
    zelmara::bench::FixedAnswers prompts{false};
    zelmara::bench::NoClipboard clipboard;
    for (auto _ : state) {
        auto window = openMainWindow(folder, prompts, clipboard);
        QApplication::processEvents(); // the first paint
        benchmark::DoNotOptimize(window.get());
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (prompts.errors > 0)
        state.SkipWithError("the book could not be read");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_StartUp_SampleBook(benchmark::State& state) {
    openWindow(state, zelmara::bench::pathOf(QCoreApplication::applicationDirPath()));
}
BENCHMARK(BM_StartUp_SampleBook)->Unit(benchmark::kMillisecond);

void BM_StartUp_LargeBook(benchmark::State& state) {
    static QTemporaryDir dir;
    static const std::uintmax_t size =
        zelmara::bench::writeLargeBook(zelmara::bench::pathOf(dir.path()) / "Morlenka.dat");
    state.counters["file_MB"] = static_cast<double>(size) / (1024.0 * 1024.0);
    openWindow(state, zelmara::bench::pathOf(dir.path()));
}
BENCHMARK(BM_StartUp_LargeBook)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
