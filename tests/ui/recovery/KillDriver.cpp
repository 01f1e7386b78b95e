// The program under the kill test. "edit" opens the main window on a book and makes scripted edits
// on a timer, logging the time of each, until it is killed. "verify" then opens the window on the
// same folder as the program would, answers "Да" to the recovery question and to the save, and tells
// which step of the scripted edits the saved book matches, and how old the edits are that it lost.
// With KILL_DRIVER_DUMP naming a folder, both write there what the window held after each step
// ("step-N" while editing, "replay-N" and "saved" while verifying), to find where a failed trial parted.

#include "ScriptedEdits.h"
#include "article/QtEditorClipboard.h"
#include "common/UserPrompts.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OpenMainWindow.h"
#include "zelmara/data/DataFileLocation.h"
#include "zelmara/data/DataFileWriter.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Says yes to every question: a deletion, the recovery, the save.
class AnsweringPrompts : public UserPrompts {
public:
    bool ask(const QString& text) override {
        questions.append(text);
        return true;
    }
    void notify(const QString& text) override { notices.append(text); }
    void showError(const QString& text) override {
        std::fprintf(stderr, "error shown: %s\n", qPrintable(text));
        errors.append(text);
    }
    QStringList questions;
    QStringList notices;
    QStringList errors;
};

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::filesystem::path pathArg(const char* arg) {
    return std::filesystem::path(arg);
}

void dump(const QString& name, const QByteArray& bytes) {
    const QString folder = qEnvironmentVariable("KILL_DRIVER_DUMP");
    if (folder.isEmpty())
        return;
    QFile out(folder + QLatin1Char('/') + name);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
}

// One line per step, written straight to the file so that a kill loses no line that was logged.
class StepLog {
public:
    explicit StepLog(const char* path) : fd_(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644)) {}
    ~StepLog() { ::close(fd_); }
    void step(int index) {
        const std::string line = std::to_string(index) + " " + std::to_string(nowMs()) + "\n";
        [[maybe_unused]] const ssize_t written = ::write(fd_, line.data(), line.size());
    }

private:
    int fd_;
};

int edit(const std::filesystem::path& folder, unsigned seed, const char* logPath, int intervalMs) {
    AnsweringPrompts prompts;
    QtEditorClipboard clipboard;
    const std::unique_ptr<MainWindow> window = openMainWindow(folder, prompts, clipboard);
    StepLog log(logPath);
    ScriptedEdits edits(*window, seed);
    edits.begin();
    int steps = 0;
    log.step(steps);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, window.get(), [&] {
        edits.step();
        log.step(++steps);
        dump(QStringLiteral("step-%1").arg(steps), edits.held());
    });
    timer.start(intervalMs);
    // Ends by itself should nobody come to kill it.
    QTimer::singleShot(60'000, qApp, &QApplication::quit);
    return QApplication::exec();
}

QByteArray canonicalBook(const std::filesystem::path& folder) {
    zelmara::ArticleTree first;
    zelmara::ArticleTree second;
    zelmara::loadBookFromFolder(folder, first, second);
    return QByteArray::fromStdString(zelmara::bookBytes(first, second));
}

std::vector<std::int64_t> loggedTimes(const char* logPath) {
    std::vector<std::int64_t> times;
    std::ifstream in(logPath);
    int index = 0;
    std::int64_t time = 0;
    while (in >> index >> time && index == static_cast<int>(times.size()))
        times.push_back(time);
    return times;
}

int verify(const std::filesystem::path& folder, const char* originalBook, unsigned seed, const char* logPath,
           std::int64_t killMs) {
    AnsweringPrompts prompts;
    QtEditorClipboard clipboard;
    {
        const std::unique_ptr<MainWindow> window = openMainWindow(folder, prompts, clipboard);
        if (!window->close()) {
            std::printf("FAIL the recovered book could not be saved\n");
            return 1;
        }
    }
    const bool asked =
        !prompts.questions.isEmpty() &&
        prompts.questions.first().startsWith(QStringLiteral("Восстановить несохранённые изменения от "));
    const QByteArray saved = canonicalBook(folder);

    // The same edits again, on a fresh copy of the book, to find the step the saved book matches.
    QTemporaryDir fresh;
    const std::filesystem::path freshFolder(QFile::encodeName(fresh.path()).toStdString());
    if (!QFile::copy(QString::fromLocal8Bit(originalBook), fresh.filePath(QStringLiteral("Morlenka.dat")))) {
        std::printf("FAIL cannot copy the book\n");
        return 1;
    }
    AnsweringPrompts replayPrompts;
    const std::unique_ptr<MainWindow> window = openMainWindow(freshFolder, replayPrompts, clipboard);
    ScriptedEdits edits(*window, seed);
    edits.begin();
    const std::vector<std::int64_t> times = loggedTimes(logPath);
    const int logged = static_cast<int>(times.size()) - 1;
    int matched = -1;
    // One step more than logged: the kill may have come between an edit and its line.
    dump(QStringLiteral("saved"), saved);
    for (int step = 0; step <= logged + 1; ++step) {
        if (step > 0)
            edits.step();
        const QByteArray held = edits.held();
        if (held == saved)
            matched = step;
        dump(QStringLiteral("replay-%1").arg(step), held);
    }
    // The step whose state the window held two seconds before the kill must be in the saved book.
    int heldTwoSecondsBefore = -1;
    for (int step = 0; step <= logged; ++step)
        if (times[static_cast<std::size_t>(step)] <= killMs - 2000)
            heldTwoSecondsBefore = step;
    const std::int64_t lostMs =
        matched < 0 || matched >= logged
            ? 0
            : std::max<std::int64_t>(0, killMs - times[static_cast<std::size_t>(matched) + 1]);
    const bool ok = matched >= 0 && matched >= heldTwoSecondsBefore;
    std::printf("%s steps=%d matched=%d needed=%d lost_ms=%lld asked=%d notices=%lld\n", ok ? "ok" : "FAIL",
                logged, matched, heldTwoSecondsBefore, static_cast<long long>(lostMs), asked ? 1 : 0,
                static_cast<long long>(prompts.notices.size()));
    for (const QString& notice : prompts.notices)
        std::printf("  notice: %s\n", qPrintable(notice));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (argc == 6 && args[1] == QStringLiteral("edit"))
        return edit(pathArg(argv[2]), static_cast<unsigned>(std::stoul(argv[3])), argv[4],
                    std::stoi(argv[5]));
    if (argc == 7 && args[1] == QStringLiteral("verify"))
        return verify(pathArg(argv[2]), argv[3], static_cast<unsigned>(std::stoul(argv[4])), argv[5],
                      std::stoll(argv[6]));
    std::fprintf(stderr,
                 "usage: %s edit FOLDER SEED LOG INTERVAL_MS\n"
                 "       %s verify FOLDER ORIGINAL_BOOK SEED LOG KILL_TIME_MS\n",
                 argv[0], argv[0]);
    return 2;
}
