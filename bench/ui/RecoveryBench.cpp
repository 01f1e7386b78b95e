// What keeping unsaved changes on disk costs the user. On the generated book of 200,000 articles: a
// change made through the window (renaming, adding and deleting a branch), its journal entry
// included. In a 1 MB article: a burst of 1,000 keystrokes, 5 ms apart, during which the editor's
// text is recorded every second; the longest time the window is busy with one keystroke, or with the
// recording that the timer starts, is the stall the user could feel.

#include "BookGenerator.h"
#include "WindowStandIns.h"
#include "article/ArticleEditor.h"
#include "common/Cp1251Codec.h"
#include "common/Cp1251Encoder.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OpenMainWindow.h"
#include "tree/ArticleTreeView.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/RecoveryJournal.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

zelmara::ArticleTree& treeOf(const QWidget& window, const char* name) {
    return window.findChild<ArticleTreeView*>(QLatin1String(name))->articleTree();
}

// The window on the large book, in edit mode, a node deep in the first tree selected.
struct LargeBookWindow {
    QTemporaryDir dir;
    zelmara::bench::FixedAnswers prompts{true};
    zelmara::bench::NoClipboard clipboard;
    std::unique_ptr<MainWindow> window;
    ArticleTreeView* tree = nullptr;

    LargeBookWindow() {
        zelmara::bench::writeLargeBook(zelmara::bench::pathOf(dir.path()) / "Morlenka.dat");
        window = openMainWindow(zelmara::bench::pathOf(dir.path()), prompts, clipboard);
        zelmara::bench::trigger(*window, "editModeAction");
        tree = window->findChild<ArticleTreeView*>(QStringLiteral("firstSubjectTree"));
        tree->selectNode(tree->articleTree().nodeAt(tree->articleTree().count() / 2));
        QApplication::processEvents();
    }
};

LargeBookWindow& largeBookWindow() {
    static LargeBookWindow w;
    return w;
}

void BM_RenameInWindow_LargeBook(benchmark::State& state) {
    LargeBookWindow& w = largeBookWindow();
    int n = 0;
    for (auto _ : state) {
        // Renamed in place: F2, the caption, Enter.
        const Clock::time_point start = Clock::now();
        QTest::keyClick(w.tree, Qt::Key_F2);
        auto* box = w.tree->findChild<QLineEdit*>();
        if (!box) {
            state.SkipWithError("F2 opened no caption editor");
            break;
        }
        box->setText(QStringLiteral("Название %1").arg(++n));
        QTest::keyClick(box, Qt::Key_Return);
        state.SetIterationTime(msSince(start) / 1000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (w.prompts.errors > 0)
        state.SkipWithError("an error was shown");
}
BENCHMARK(BM_RenameInWindow_LargeBook)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Adding a branch selects it, showing its page; deleting it selects the next node and shows that.
void BM_AddAndDeleteBranchInWindow_LargeBook(benchmark::State& state) {
    LargeBookWindow& w = largeBookWindow();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        zelmara::bench::trigger(*w.window, "addBranchAction");
        zelmara::bench::trigger(*w.window, "deleteBranchAction");
        state.SetIterationTime(msSince(start) / 1000 / 2);
    }
    if (w.prompts.errors > 0)
        state.SkipWithError("an error was shown");
}
BENCHMARK(BM_AddAndDeleteBranchInWindow_LargeBook)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

void BM_TypingBurstIn1MBArticle(benchmark::State& state) {
    QTemporaryDir dir;
    QString article;
    while (article.size() < 1'000'000)
        article += QStringLiteral("<p>Строка статьи, довольно длинная, чтобы статья вышла большой.</p>\r\n");
    zelmara::ArticleTree first;
    zelmara::ArticleTree second;
    first.addRoot(
        "big", std::make_unique<zelmara::ArticlePayload>(zelmara::ArticlePayload{toCp1251(article).value()}));
    {
        QFile file(dir.filePath(QStringLiteral("Morlenka.dat")));
        const std::string bytes = zelmara::bookBytes(first, second);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0)
            state.SkipWithError("cannot write the book");
    }
    zelmara::bench::FixedAnswers prompts{true};
    zelmara::bench::NoClipboard clipboard;
    const auto window = openMainWindow(zelmara::bench::pathOf(dir.path()), prompts, clipboard);
    zelmara::bench::trigger(*window, "editModeAction");
    auto* editor = window->findChild<ArticleEditor*>(QStringLiteral("articleEditor"));
    QTextCursor middle = editor->textCursor();
    middle.setPosition(editor->document()->characterCount() / 2);
    editor->setTextCursor(middle);
    QApplication::processEvents();
    const std::filesystem::path journal = zelmara::bench::pathOf(dir.path()) / "Morlenka.dat.journal";

    for (auto _ : state) {
        std::vector<double> keys;
        double longestRecording = 0;
        int recordings = 0;
        const Clock::time_point burst = Clock::now();
        for (int i = 0; i < 1000; ++i) {
            std::this_thread::sleep_until(burst + std::chrono::milliseconds(5 * i));
            const auto journalSize =
                std::filesystem::exists(journal) ? std::filesystem::file_size(journal) : std::uintmax_t{0};
            const Clock::time_point start = Clock::now();
            const QChar c = QStringLiteral("абвгд ежз")[i % 9];
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &press);
            QApplication::sendEvent(editor, &release);
            QApplication::processEvents(); // painting, and the recording when its timer is due
            const double busy = msSince(start);
            const bool recorded =
                std::filesystem::exists(journal) && std::filesystem::file_size(journal) != journalSize;
            if (recorded) {
                ++recordings;
                longestRecording = std::max(longestRecording, busy);
            } else {
                keys.push_back(busy);
            }
        }
        // One recording as the window makes it, apart from the keystrokes: the editor's text, its
        // conversion, the journal entry.
        std::vector<double> recordingsMs;
        {
            zelmara::RecoveryJournal journal(zelmara::bench::pathOf(dir.path()) / "Other.dat",
                                             treeOf(*window, "firstSubjectTree"),
                                             treeOf(*window, "secondSubjectTree"), {});
            zelmara::ArticleNode& node = *treeOf(*window, "firstSubjectTree").root(0);
            for (int i = 0; i < 21; ++i) {
                QTextCursor cursor = editor->textCursor();
                cursor.insertText(QStringLiteral("ы"));
                const Clock::time_point start = Clock::now();
                journal.recordDraft(
                    node, encodeCp1251WithCharRefs(editor->document()->toRawText(), LineBreaks::CrLf));
                recordingsMs.push_back(msSince(start));
            }
        }
        std::sort(recordingsMs.begin(), recordingsMs.end());
        state.counters["recording_median_ms"] = recordingsMs[recordingsMs.size() / 2];
        state.counters["recording_longest_ms"] = recordingsMs.back();
        // The keystrokes alone, for comparison: the editor's own work on a large document.
        std::sort(keys.begin(), keys.end());
        state.counters["keystroke_median_ms"] = keys[keys.size() / 2];
        state.counters["keystroke_p99_ms"] = keys[keys.size() * 99 / 100];
        state.counters["longest_keystroke_ms"] = keys.back();
        state.counters["longest_with_recording_ms"] = longestRecording;
        state.counters["recordings"] = recordings;
    }
    if (prompts.errors > 0)
        state.SkipWithError("an error was shown");
}
BENCHMARK(BM_TypingBurstIn1MBArticle)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
