#pragma once

// What a benchmark's window talks to instead of a person and the system clipboard: every question
// gets the same answer, errors are counted, and nothing is copied.

#include "article/EditorClipboard.h"
#include "common/UserPrompts.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QString>
#include <QWidget>

#include <chrono>
#include <filesystem>

#include <sys/resource.h>

namespace zelmara::bench {

class FixedAnswers : public UserPrompts {
public:
    explicit FixedAnswers(bool answer) : answer_(answer) {}
    bool ask(const QString&) override { return answer_; }
    void notify(const QString&) override {}
    void showError(const QString&) override { ++errors; }
    int errors = 0;

private:
    bool answer_;
};

// Answers every question with Yes and notes when the last was answered, by the clock and in the
// calling thread's processor time.
class TimedYes : public FixedAnswers {
public:
    using Clock = std::chrono::steady_clock;
    TimedYes() : FixedAnswers(true) {}
    bool ask(const QString& question) override;
    int asked = 0;
    Clock::time_point answered;
    double cpuAtAnswer = 0; // milliseconds
};

class NoClipboard : public EditorClipboard {
public:
    void copyText(const QString&) override {}
    QString text() const override { return {}; }
};

// The window's action called `name`, triggered as its menu item or its key does.
inline void trigger(const QObject& window, const char* name) {
    auto* action = window.findChild<QAction*>(QLatin1String(name));
    if (!action)
        qFatal("no action called %s", name);
    action->trigger();
}

inline std::filesystem::path pathOf(const QString& folder) {
    return QFile::encodeName(folder).toStdString();
}

// CPU time of the calling thread, in milliseconds: what the user-interface thread itself spent.
inline double threadCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3;
}

inline bool TimedYes::ask(const QString& question) {
    ++asked;
    answered = Clock::now();
    cpuAtAnswer = threadCpuMs();
    return FixedAnswers::ask(question);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace zelmara::bench
