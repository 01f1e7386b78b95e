// The search bar in the running window on the large generated book (200,000 articles, about 100 MB):
// the search index and the link indices built in the background once the first article is painted,
// then queries typed a letter at a time. It prints how long after the first paint each index was
// ready; for each keystroke the time to the first results and to the full count; and the longest time
// the event loop went without turning (a 1 ms timer notes every turn) while the indices were built
// and while the queries ran. Offscreen unless QT_QPA_PLATFORM says otherwise:
//   search_bar_bench [BOOK_FOLDER]   (without one, a book is generated in a temporary folder)
//   tests/on-xvfb.sh build/bin/search_bar_bench BOOK_FOLDER   (on an X display of its own)

#include "BookGenerator.h"
#include "article/EditorClipboard.h"
#include "common/UserPrompts.h"
#include "editing/LinkIndexReading.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OpenMainWindow.h"
#include "reading/BookSearch.h"
#include "reading/SearchBar.h"
#include "reading/SearchIndexKeeper.h"
#include "zelmara/data/DataFileLocation.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

class QuietPrompts : public UserPrompts {
public:
    bool ask(const QString&) override { return false; }
    void notify(const QString&) override {}
    void showError(const QString&) override {}
};

class NoClipboard : public EditorClipboard {
public:
    void copyText(const QString&) override {}
    QString text() const override { return {}; }
};

// The user-interface thread's own processor time, which other programs on a busy machine do not
// inflate as they do the wall clock.
qint64 threadCpuNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The longest wait between two turns of the event loop since the last reset, by the wall clock and
// by the processor time the user-interface thread spent in one wait.
class StallWatch : public QObject {
public:
    StallWatch() {
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.nsecsElapsed();
            const qint64 cpu = threadCpuNanoseconds();
            longest_ = std::max(longest_, now - last_);
            longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
            last_ = now;
            lastCpu_ = cpu;
        });
        clock_.start();
        timer_.start();
    }
    void reset() {
        last_ = clock_.nsecsElapsed();
        lastCpu_ = threadCpuNanoseconds();
        longest_ = 0;
        longestCpu_ = 0;
    }
    double longestMs() const { return static_cast<double>(longest_) / 1e6; }
    double longestCpuMs() const { return static_cast<double>(longestCpu_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 lastCpu_ = 0;
    qint64 longest_ = 0;
    qint64 longestCpu_ = 0;
};

double msSince(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Runs the event loop until `done` holds.
template <typename Done> void waitFor(Done done) {
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir generated;
    std::filesystem::path folder;
    if (argc > 1) {
        folder = argv[1];
    } else {
        folder = QFile::encodeName(generated.path()).toStdString();
        zelmara::bench::writeLargeBook(zelmara::dataFileForWriting(folder));
    }
    std::printf("book: %ju bytes\n",
                static_cast<std::uintmax_t>(std::filesystem::file_size(zelmara::findDataFile(folder))));

    QuietPrompts prompts;
    NoClipboard clipboard;
    QElapsedTimer clock;
    clock.start();
    const auto window = openMainWindow(folder, prompts, clipboard);
    std::printf("window open: %.0f ms\n", msSince(clock));
    auto* search = window->findChild<BookSearch*>();
    auto* field = window->findChild<QLineEdit*>(QStringLiteral("searchField"));
    const auto* searchIndex = window->findChild<SearchIndexKeeper*>();
    const auto* links = window->findChild<LinkIndexReading*>();

    // Both indices are built once the first article is painted, with no key pressed.
    StallWatch stalls;
    clock.restart();
    waitFor([&] { return searchIndex->isBuilding() || searchIndex->isReady(); });
    std::printf("background build begun: %.0f ms after the window opened\n", msSince(clock));
    stalls.reset();
    clock.restart();
    double searchReady = 0;
    double linksRead = 0;
    waitFor([&] {
        if (searchReady == 0 && searchIndex->isReady())
            searchReady = msSince(clock);
        if (linksRead == 0 && links->isDone())
            linksRead = msSince(clock);
        return searchReady > 0 && linksRead > 0;
    });
    std::printf("built in the background: search index in %.0f ms, links in %.0f ms; longest stall %.1f ms "
                "(%.1f ms of processor time)\n",
                searchReady, linksRead, stalls.longestMs(), stalls.longestCpuMs());
    window->findChild<QAction*>(QStringLiteral("searchBookAction"))->trigger();
    QApplication::processEvents();

    std::printf("%-16s %12s %12s %10s %12s %10s\n", "typed", "first (ms)", "count (ms)", "results",
                "stall (ms)", "(cpu ms)");
    const QString queries[] = {QStringLiteral("вата"), QStringLiteral("огонь земля"),
                               QStringLiteral("сон ум дыхание"), QStringLiteral("ёжик")};
    for (const QString& query : queries) {
        for (qsizetype length = 1; length <= query.size(); ++length) {
            const QString typed = query.left(length);
            stalls.reset();
            clock.restart();
            field->setText(typed);
            waitFor([&] { return !search->hits().empty() || search->isComplete(); });
            const double first = msSince(clock);
            waitFor([&] { return search->isComplete(); });
            const double count = msSince(clock);
            QApplication::processEvents(); // the list takes the last rows
            std::printf("%-16s %12.1f %12.1f %10zu %12.1f %10.1f\n", typed.toUtf8().constData(), first, count,
                        search->hits().size(), stalls.longestMs(), stalls.longestCpuMs());
        }
    }
    return 0;
}
