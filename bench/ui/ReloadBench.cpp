// The generated book of about 100 MB changed on disk by another program while the window is open,
// and read again when the question "Перечитать его?" is answered Yes: from the answer until the
// window shows the book read anew. The window's search index and links have been built before, as
// they are a second after the first article is painted.

#include "BookGenerator.h"
#include "WindowStandIns.h"
#include "editing/LinkIndexReading.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OpenMainWindow.h"
#include "reading/SearchIndexKeeper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>

namespace {

using Clock = std::chrono::steady_clock;

template <typename Done> void waitFor(Done done) {
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void BM_ReloadChangedBook_LargeBook(benchmark::State& state) {
    static QTemporaryDir dir;
    const std::filesystem::path folder = zelmara::bench::pathOf(dir.path());
    const std::filesystem::path file = folder / "Morlenka.dat";
    static const std::uintmax_t size = zelmara::bench::writeLargeBook(file);
    state.counters["file_MB"] = static_cast<double>(size) / (1024.0 * 1024.0);
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }

    zelmara::bench::TimedYes prompts;
    zelmara::bench::NoClipboard clipboard;
    const auto window = openMainWindow(folder, prompts, clipboard);
    window->show();
    const auto* searchIndex = window->findChild<SearchIndexKeeper*>();
    const auto* links = window->findChild<LinkIndexReading*>();
    waitFor([&] { return searchIndex->isReady() && links->isDone(); });

    double cpu = 0;
    for (auto _ : state) {
        // Another program writes a new version: one caption's first letter changed, renamed into place.
        const std::size_t caption = bytes.find("<Caption>") + 9;
        bytes[caption] = bytes[caption] == 'A' ? 'B' : 'A';
        const std::filesystem::path written = folder / "other-program.tmp";
        std::ofstream(written, std::ios::binary) << bytes;
        std::filesystem::rename(written, file);
        const int before = prompts.asked;
        waitFor([&] { return prompts.asked > before; });
        // The answer's reload runs within the event that asked; the window turns again after it.
        QApplication::processEvents();
        const Clock::time_point shown = Clock::now();
        cpu += zelmara::bench::threadCpuMs() - prompts.cpuAtAnswer;
        state.SetIterationTime(std::chrono::duration<double>(shown - prompts.answered).count());
        waitFor([&] { return searchIndex->isReady() && links->isDone(); });
    }
    state.counters["ui_cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["errors"] = prompts.errors;
}
BENCHMARK(BM_ReloadChangedBook_LargeBook)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
