// A second copy of the program for the two-copies test: the real main window in a process of its own,
// driven by lines on its standard input, telling on its standard output every message it shows.
//   choose LABEL             the next choice is answered with the button LABEL
//   answer yes|no            the next question is answered so
//   open FOLDER              opens the window on the book in FOLDER
//   rename TREE INDEX TEXT   in edit mode, selects node INDEX of TREE (0 or 1) and renames it
//   close                    closes the window as the user does
//   wait MS                  lets MS milliseconds of events pass
// Every message shown is a line "choice: ", "question: ", "notice: " or "error: " with its text, line
// breaks as "\n"; each command ends with the line "ok COMMAND" or "failed COMMAND".

#include "UserActions.h"
#include "article/QtEditorClipboard.h"
#include "common/UserPrompts.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OpenMainWindow.h"
#include "tree/ArticleTreeView.h"

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

void say(const QString& line) {
    std::fputs((QString(line).replace(QLatin1Char('\n'), QStringLiteral("\\n")) + QLatin1Char('\n'))
                   .toUtf8()
                   .constData(),
               stdout);
    std::fflush(stdout);
}

class TellingPrompts : public UserPrompts {
public:
    bool ask(const QString& text) override {
        say(QStringLiteral("question: ") + text);
        return !answers.isEmpty() && answers.takeFirst();
    }
    void notify(const QString& text) override { say(QStringLiteral("notice: ") + text); }
    void showError(const QString& text) override { say(QStringLiteral("error: ") + text); }
    int choose(const QString& text, const QStringList& offered) override {
        say(QStringLiteral("choice: ") + text);
        return chosen.isEmpty() ? -1 : static_cast<int>(offered.indexOf(chosen.takeFirst()));
    }

    QList<bool> answers;
    QStringList chosen;
};

class Driver {
public:
    bool run(const QString& line) {
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        if (command == QLatin1String("choose")) {
            prompts_.chosen.append(rest);
        } else if (command == QLatin1String("answer")) {
            prompts_.answers.append(rest == QLatin1String("yes"));
        } else if (command == QLatin1String("open")) {
            window_ = openMainWindow(std::filesystem::path(QFile::encodeName(rest).toStdString()), prompts_,
                                     clipboard_);
            return QTest::qWaitForWindowExposed(window_.get());
        } else if (command == QLatin1String("rename")) {
            return rename(rest.section(QLatin1Char(' '), 0, 0).toInt(),
                          rest.section(QLatin1Char(' '), 1, 1).toInt(), rest.section(QLatin1Char(' '), 2));
        } else if (command == QLatin1String("close")) {
            return window_ && window_->close();
        } else if (command == QLatin1String("wait")) {
            QTest::qWait(rest.toInt());
        } else {
            return false;
        }
        return true;
    }

private:
    bool rename(int tree, int index, const QString& caption) {
        if (!window_)
            return false;
        if (!window_->isEditMode() && !pressKeys(window_.get(), QKeySequence(Qt::CTRL | Qt::Key_E)))
            return false;
        auto* view = window_->findChild<ArticleTreeView*>(tree == 0 ? QStringLiteral("firstSubjectTree")
                                                                    : QStringLiteral("secondSubjectTree"));
        if (!view || !window_->isEditMode())
            return false;
        view->selectNode(view->articleTree().nodeAt(index));
        return renameSelected(view, caption);
    }

    TellingPrompts prompts_;
    QtEditorClipboard clipboard_;
    std::unique_ptr<MainWindow> window_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Driver driver;
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QApplication::quit();
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const QString line = QString::fromUtf8(pending.data(), static_cast<qsizetype>(end));
            pending.erase(0, end + 1);
            const bool done = driver.run(line);
            say((done ? QStringLiteral("ok ") : QStringLiteral("failed ")) + line);
        }
    });
    return QApplication::exec();
}
