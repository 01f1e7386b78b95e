// The search bar in the running window on the large generated book (200,000 articles, about 100 MB),
// offscreen: the index built in slices between events, then queries typed a letter at a time. For
// each keystroke it prints the time to the first results and to the full count, and it prints the
// longest time the event loop went without turning (a 1 ms timer notes every turn) while the index
// was built and while the queries ran.
//   search_bar_bench [BOOK_FOLDER]   (without one, a book is generated in a temporary folder)

#include "BookGenerator.h"
#include "article/EditorClipboard.h"
#include "common/UserPrompts.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OpenMainWindow.h"
#include "reading/BookSearch.h"
#include "reading/SearchBar.h"
#include "zelmara/data/DataFileLocation.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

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

// The longest wait between two turns of the event loop since the last reset.
class StallWatch : public QObject {
public:
    StallWatch() {
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    void reset() {
        last_ = clock_.nsecsElapsed();
        longest_ = 0;
    }
    double longestMs() const { return static_cast<double>(longest_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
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
    const auto window = openMainWindow(folder, prompts, clipboard);
    QApplication::processEvents();
    auto* search = window->findChild<BookSearch*>();
    auto* field = window->findChild<QLineEdit*>(QStringLiteral("searchField"));
    window->findChild<QAction*>(QStringLiteral("searchBookAction"))->trigger();

    StallWatch stalls;
    // The first keystroke waits for the index; a query found nowhere leaves the list out of it.
    QElapsedTimer clock;
    clock.start();
    field->setText(QStringLiteral("ъъъ"));
    waitFor([&] { return search->isComplete(); });
    std::printf("index built and a first query counted: %.0f ms, longest stall %.1f ms\n", msSince(clock),
                stalls.longestMs());

    std::printf("%-16s %12s %12s %10s %12s\n", "typed", "first (ms)", "count (ms)", "results", "stall (ms)");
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
            std::printf("%-16s %12.1f %12.1f %10zu %12.1f\n", typed.toUtf8().constData(), first, count,
                        search->hits().size(), stalls.longestMs());
        }
    }
    return 0;
}
