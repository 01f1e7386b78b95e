#pragma once

// What a benchmark's window talks to instead of a person and the system clipboard: every question
// gets the same answer, errors are counted, and nothing is copied.

#include "article/EditorClipboard.h"
#include "common/UserPrompts.h"

#include <QAction>
#include <QFile>
#include <QString>

#include <filesystem>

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

} // namespace zelmara::bench
