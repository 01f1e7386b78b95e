// Start-up to the first article on screen: the main window opened as the program opens it (without
// the splash and its half-second pause), on the offscreen platform. Two books: the sample one beside
// this program and a generated one of about 100 MB. The window is opened again and again in one warm
// process, which misses what a real start costs most (the heap growing, the first pages of text);
// bench/app/fresh_start.sh times a fresh process instead, and the figures given for the program come
// from there.

#include "BookGenerator.h"
#include "EditorClipboard.h"
#include "MainWindow.h"
#include "OpenMainWindow.h"
#include "UserPrompts.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

class QuietPrompts : public UserPrompts {
public:
    bool ask(const QString&) override { return false; }
    void notify(const QString&) override {}
    void showError(const QString&) override { ++errors; }
    int errors = 0;
};

class NoClipboard : public EditorClipboard {
public:
    void copyText(const QString&) override {}
    QString text() const override { return {}; }
};

std::filesystem::path toPath(const QString& folder) {
    return QFile::encodeName(folder).toStdString();
}

void openWindow(benchmark::State& state, const std::filesystem::path& folder) {
    QuietPrompts prompts;
    NoClipboard clipboard;
    for (auto _ : state) {
        auto window = openMainWindow(folder, prompts, clipboard);
        QApplication::processEvents(); // the first paint
        benchmark::DoNotOptimize(window->currentNode());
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
    openWindow(state, toPath(QCoreApplication::applicationDirPath()));
}
BENCHMARK(BM_StartUp_SampleBook)->Unit(benchmark::kMillisecond);

void BM_StartUp_LargeBook(benchmark::State& state) {
    static QTemporaryDir dir;
    static const std::uintmax_t size = zelmara::bench::writeLargeBook(toPath(dir.path()) / "Morlenka.dat");
    state.counters["file_MB"] = static_cast<double>(size) / (1024.0 * 1024.0);
    openWindow(state, toPath(dir.path()));
}
BENCHMARK(BM_StartUp_LargeBook)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform warns on every window it shows.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "default.warning=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
