// Closing the main window with Yes on the generated book of about 100 MB: from the moment the
// question "Сохранить изменения?" is answered until the data file has been renamed into place. That
// span holds the commit of the open edit and the safe write (temporary file, flush to disk, rename).

#include "BookGenerator.h"
#include "WindowStandIns.h"
#include "article/ArticleEditor.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OpenMainWindow.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

void BM_CloseWithYes_LargeBook(benchmark::State& state) {
    static QTemporaryDir dir;
    const std::filesystem::path folder = zelmara::bench::pathOf(dir.path());
    static const std::uintmax_t size = zelmara::bench::writeLargeBook(folder / "Morlenka.dat");
    state.counters["file_MB"] = static_cast<double>(size) / (1024.0 * 1024.0);

    zelmara::bench::TimedYes prompts;
    zelmara::bench::NoClipboard clipboard;
    const auto window = openMainWindow(folder, prompts, clipboard);
    zelmara::bench::trigger(*window, "editModeAction");
    auto* editor = window->findChild<ArticleEditor*>(QStringLiteral("articleEditor"));
    for (auto _ : state) {
        window->show();
        editor->replaceSelection(QStringLiteral("x")); // an edit for the save to commit
        const bool closed = window->close();
        const Clock::time_point written = Clock::now();
        if (!closed || prompts.errors > 0) {
            state.SkipWithError("the book could not be written");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(written - prompts.answered).count());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_CloseWithYes_LargeBook)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
