// The writing aids on large articles, in the article panel in edit mode with the preview and
// spell-checking on: a keystroke in a 1 MB article until the editor has been painted (the checks wait
// for the pause, so this is what typing feels like), and on a 100 KB article the preview's update after
// the pause: from the keystroke until the new page is in the preview, less the pause itself. cpu_ms is
// the user-interface thread's CPU time over the same span.

#include "BookGenerator.h"
#include "WindowStandIns.h"
#include "article/ArticleBrowser.h"
#include "article/ArticleEditor.h"
#include "article/ArticlePanel.h"
#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/Cp1251.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

using zelmara::bench::PaintCounter;
using zelmara::bench::threadCpuMs;

// The pause after the last keystroke before the aids run.
constexpr int kPauseMs = 400;

// Generated articles joined into one of `bytes`, lines and markup as the generator writes them.
QString generatedArticle(std::size_t bytes) {
    zelmara::ArticleTree first, second;
    zelmara::bench::generateBook(first, second, 5'000, 750, 7);
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text += first.nodeAt(i).info()->html + "\r\n";
    return QString::fromUtf8(zelmara::cp1251ToUtf8(text));
}

class EditingPanel {
public:
    explicit EditingPanel(std::size_t articleBytes) {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
        QStandardPaths::setTestModeEnabled(true);
        {
            QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zelmara"),
                               QStringLiteral("Zelmara"));
            settings.setValue(QStringLiteral("writing/preview"), true);
            settings.setValue(QStringLiteral("writing/spelling"), true);
        }
        // Made after the settings, which it reads once.
        panel = std::make_unique<ArticlePanel>(prompts, clipboard);
        panel->resize(1200, 800);
        panel->show();
        (void)QTest::qWaitForWindowExposed(panel.get());
        panel->setEditMode(true);
        panel->loadArticle(generatedArticle(articleBytes));
        editor()->setFocus();
        // The dictionaries loaded and the first checks done before anything is timed.
        QTest::qWait(3000);
    }
    ArticleEditor* editor() { return panel->findChild<ArticleEditor*>(QStringLiteral("articleEditor")); }
    ArticleBrowser* preview() { return panel->findChild<ArticleBrowser*>(QStringLiteral("previewBrowser")); }

    QTemporaryDir settings_;
    zelmara::bench::FixedAnswers prompts{true};
    zelmara::bench::NoClipboard clipboard;
    std::unique_ptr<ArticlePanel> panel;
};

void BM_KeystrokeInMegabyteArticleWithAids(benchmark::State& state) {
    EditingPanel p(1 << 20);
    if (!p.preview()->isVisible())
        state.SkipWithError("the preview is not on");
    PaintCounter painted(p.editor()->viewport());
    double cpu = 0;
    for (auto _ : state) {
        QTest::qWait(kPauseMs + 200); // each keystroke after the checks of the one before
        const int before = painted.paints;
        const double cpuStart = threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        QTest::keyClick(p.editor(), Qt::Key_X);
        while (painted.paints == before)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(static_cast<double>(wall.nsecsElapsed()) * 1e-9);
        cpu += threadCpuMs() - cpuStart;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_KeystrokeInMegabyteArticleWithAids)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_PreviewOf100KbArticleAfterThePause(benchmark::State& state) {
    EditingPanel p(100 << 10);
    bool composed = false;
    QObject::connect(p.preview(), &QTextEdit::textChanged, p.preview(), [&composed] { composed = true; });
    double cpu = 0;
    for (auto _ : state) {
        QTest::qWait(200);
        composed = false;
        QTest::keyClick(p.editor(), Qt::Key_X);
        QElapsedTimer wall;
        wall.start();
        const double cpuStart = threadCpuMs();
        while (!composed)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents(); // the page's layout and scroll to the caret
        state.SetIterationTime(static_cast<double>(wall.nsecsElapsed() - qint64{kPauseMs} * 1'000'000) *
                               1e-9);
        cpu += threadCpuMs() - cpuStart;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PreviewOf100KbArticleAfterThePause)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
