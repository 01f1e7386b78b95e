// The clicks a user feels on the large generated book (200,000 articles, about 144 MB) with two
// articles added at its end: a node without text whose page lists its 5,000 children, and an article
// of 1 MB. Each is timed from the mouse click on its row in the tree until the browser has painted the
// new page; on the large article also Ctrl+E until the editor has been painted, Ctrl+E back until the
// browser has, and a keystroke in the editor until it has been painted. Every timed click comes after
// a click on a small article, so it always shows a new page, and the first click on each page is made
// before the timing starts. A long article shows its start first: the *WholePage runs time the click
// until the whole page, read on a thread of its own, has been painted as well. cpu_ms is the user-interface
// thread's CPU time over the same span, which the load of a busy machine disturbs less than the wall time.

#include "BookGenerator.h"
#include "WindowStandIns.h"
#include "article/ArticleBrowser.h"
#include "article/ArticleEditor.h"
#include "mainwindow/BookLoader.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OpenMainWindow.h"
#include "tree/ArticleTreeModel.h"
#include "tree/ArticleTreeView.h"
#include "zelmara/data/DataFileWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

using zelmara::bench::PaintCounter;
using zelmara::bench::threadCpuMs;

// Runs the event loop until the widget behind `counter` has been painted since it counted `before`.
void waitForPaint(const PaintCounter& counter, int before) {
    while (counter.paints == before)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents(); // what the paint leaves for the same round of the event loop
}

// Generated articles joined into one of 1 MB, lines and markup as the generator writes them.
std::string megabyteArticle() {
    zelmara::ArticleTree first, second;
    zelmara::bench::generateBook(first, second, 5'000, 750, 7);
    std::string text;
    for (int i = 0; text.size() < (1 << 20); ++i)
        text += first.nodeAt(i).info()->html + "\r\n";
    return text;
}

// The same megabyte as one paragraph: running text with its bold, italics and &nbsp;, the articles
// parted by line breaks instead of paragraphs.
std::string megabyteParagraph() {
    std::string text;
    const std::string article = megabyteArticle();
    for (std::size_t pos = 0; pos < article.size();) {
        if (article.compare(pos, 3, "<p>") == 0) {
            pos += 3;
        } else if (article.compare(pos, 4, "</p>") == 0) {
            text += "<br>";
            pos += 4;
        } else {
            text += article[pos++];
        }
    }
    return text;
}

std::unique_ptr<zelmara::ArticlePayload> info(std::string text) {
    return std::make_unique<zelmara::ArticlePayload>(zelmara::ArticlePayload{std::move(text)});
}

class Book {
public:
    Book() {
        zelmara::ArticleTree first, second;
        zelmara::bench::generateBook(first, second, 200'000, 750, 1);
        zelmara::ArticleNode& small = first.addRoot("Small", info("<p>small</p>"));
        zelmara::ArticleNode& wide = first.addRoot("Wide", info(""));
        for (int i = 0; i < 5'000; ++i)
            first.addChild(wide, "Статья номер " + std::to_string(i), info("<p>w</p>"));
        zelmara::ArticleNode& big = first.addRoot("Big", info(megabyteArticle()));
        zelmara::ArticleNode& paragraph = first.addRoot("Paragraph", info(megabyteParagraph()));
        smallIndex = first.absoluteIndex(small);
        paragraphIndex = first.absoluteIndex(paragraph);
        wideIndex = first.absoluteIndex(wide);
        bigIndex = first.absoluteIndex(big);
        bigBytes = big.info()->html.size();
        const std::filesystem::path folder = zelmara::bench::pathOf(dir.path());
        zelmara::saveBookFile(folder / "Morlenka.dat", first, second);

        // Opened as the program opens it, the book read ahead into a heap readied for it.
        BookLoader reading(zelmara::BookFile::inFolder(folder));
        window = openMainWindow(zelmara::BookFile::inFolder(folder), prompts, clipboard, {}, &reading);
        if (!QTest::qWaitForWindowExposed(window.get()) || prompts.errors > 0)
            qFatal("the window did not open on the book");
        tree = window->findChild<ArticleTreeView*>(QStringLiteral("firstSubjectTree"));
        browser = window->findChild<ArticleBrowser*>(QStringLiteral("articleBrowser"));
        editor = window->findChild<ArticleEditor*>(QStringLiteral("articleEditor"));
        browserPaints = std::make_unique<PaintCounter>(browser->viewport());
        editorPaints = std::make_unique<PaintCounter>(editor->viewport());
        // Once through each page, as a user who has looked around a little.
        for (int index : {wideIndex, bigIndex, paragraphIndex, smallIndex})
            clickAndPaint(index);
    }

    // Clicks the node's row in the first tree and returns when the browser has painted its page.
    void clickAndPaint(int index) {
        const zelmara::ArticleNode& node = tree->articleTree().nodeAt(index);
        if (tree->selectedNode() == &node)
            return; // a click would change nothing
        const QModelIndex row = tree->articleModel()->indexOf(&node);
        tree->scrollTo(row);
        QApplication::processEvents();
        const int before = browserPaints->paints;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row).center());
        waitForPaint(*browserPaints, before);
    }

    // After clickAndPaint on a long article: returns when the whole page, read in the background,
    // is in the browser and painted.
    void waitForWholePage() {
        const int before = browserPaints->paints;
        while (browser->document()->characterCount() < kWholePageCharacters)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        waitForPaint(*browserPaints, before);
    }
    // Far more than the start shown at once, far less than the megabyte article's text.
    static constexpr int kWholePageCharacters = 100'000;

    bool inEditMode() const { return editor->isVisible(); }

    void toggleEditModeAndPaint() {
        PaintCounter& shown = inEditMode() ? *browserPaints : *editorPaints;
        const int before = shown.paints;
        QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
        waitForPaint(shown, before);
    }

    QTemporaryDir dir;
    zelmara::bench::FixedAnswers prompts{false};
    zelmara::bench::NoClipboard clipboard;
    std::unique_ptr<MainWindow> window;
    ArticleTreeView* tree = nullptr;
    ArticleBrowser* browser = nullptr;
    ArticleEditor* editor = nullptr;
    std::unique_ptr<PaintCounter> browserPaints;
    std::unique_ptr<PaintCounter> editorPaints;
    int smallIndex = 0;
    int wideIndex = 0;
    int bigIndex = 0;
    int paragraphIndex = 0;
    std::size_t bigBytes = 0;
};

Book& book() {
    static Book b;
    return b;
}

// Times `action` (wall and CPU) into the state; `prepare` runs untimed before each.
template <typename Prepare, typename Action>
void timeEach(benchmark::State& state, Prepare prepare, Action action) {
    double cpu = 0;
    for (auto _ : state) {
        prepare();
        QElapsedTimer wall;
        const double cpuBefore = threadCpuMs();
        wall.start();
        action();
        state.SetIterationTime(static_cast<double>(wall.nsecsElapsed()) * 1e-9);
        cpu += threadCpuMs() - cpuBefore;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}

void BM_ClickNodeWith5000Children(benchmark::State& state) {
    Book& b = book();
    timeEach(
        state, [&] { b.clickAndPaint(b.smallIndex); }, [&] { b.clickAndPaint(b.wideIndex); });
}
BENCHMARK(BM_ClickNodeWith5000Children)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_ClickMegabyteArticle(benchmark::State& state) {
    Book& b = book();
    state.counters["article_bytes"] = static_cast<double>(b.bigBytes);
    timeEach(
        state, [&] { b.clickAndPaint(b.smallIndex); }, [&] { b.clickAndPaint(b.bigIndex); });
}
BENCHMARK(BM_ClickMegabyteArticle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_ClickMegabyteParagraph(benchmark::State& state) {
    Book& b = book();
    timeEach(
        state, [&] { b.clickAndPaint(b.smallIndex); }, [&] { b.clickAndPaint(b.paragraphIndex); });
}
BENCHMARK(BM_ClickMegabyteParagraph)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The same clicks until the whole page, read in the background, has been painted.
void BM_ClickMegabyteArticleWholePage(benchmark::State& state) {
    Book& b = book();
    timeEach(
        state, [&] { b.clickAndPaint(b.smallIndex); },
        [&] {
            b.clickAndPaint(b.bigIndex);
            b.waitForWholePage();
        });
}
BENCHMARK(BM_ClickMegabyteArticleWholePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_ClickMegabyteParagraphWholePage(benchmark::State& state) {
    Book& b = book();
    timeEach(
        state, [&] { b.clickAndPaint(b.smallIndex); },
        [&] {
            b.clickAndPaint(b.paragraphIndex);
            b.waitForWholePage();
        });
}
BENCHMARK(BM_ClickMegabyteParagraphWholePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Ctrl+E into edit mode with the article on display, and back, each timed on its own.
void editModeOnMegabyteArticle(benchmark::State& state, bool entering) {
    Book& b = book();
    b.clickAndPaint(b.bigIndex);
    const auto toTheOtherMode = [&] {
        if (b.inEditMode() == entering)
            b.toggleEditModeAndPaint();
    };
    timeEach(state, toTheOtherMode, [&] { b.toggleEditModeAndPaint(); });
    if (b.inEditMode())
        b.toggleEditModeAndPaint();
}

void BM_EnterEditModeOnMegabyteArticle(benchmark::State& state) {
    editModeOnMegabyteArticle(state, true);
}
BENCHMARK(BM_EnterEditModeOnMegabyteArticle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_LeaveEditModeOnMegabyteArticle(benchmark::State& state) {
    editModeOnMegabyteArticle(state, false);
}
BENCHMARK(BM_LeaveEditModeOnMegabyteArticle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// A letter typed in the middle of the article, until the editor has painted it.
void BM_KeystrokeInMegabyteArticle(benchmark::State& state) {
    Book& b = book();
    b.clickAndPaint(b.bigIndex);
    b.toggleEditModeAndPaint();
    QTextCursor middle = b.editor->textCursor();
    middle.setPosition(b.editor->document()->characterCount() / 2);
    b.editor->setTextCursor(middle);
    QApplication::processEvents();
    timeEach(
        state, [] {},
        [&] {
            const int before = b.editorPaints->paints;
            QTest::keyClick(b.editor, Qt::Key_X);
            waitForPaint(*b.editorPaints, before);
        });
    // Nothing typed here may reach the article.
    b.editor->clearArticleModified();
    b.toggleEditModeAndPaint();
}
BENCHMARK(BM_KeystrokeInMegabyteArticle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
