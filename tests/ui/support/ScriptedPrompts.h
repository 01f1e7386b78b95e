#pragma once

// Message boxes for tests: records every text and answers questions from a queue.

#include "common/UserPrompts.h"

#include <QList>
#include <QStringList>
#include <QTest>

class ScriptedPrompts : public UserPrompts {
public:
    bool ask(const QString& text) override {
        questions.append(text);
        if (answers.isEmpty()) {
            QTest::qFail("a question came with no answer queued", __FILE__, __LINE__);
            return false;
        }
        return answers.takeFirst();
    }
    void notify(const QString& text) override { notices.append(text); }
    void showError(const QString& text) override { errors.append(text); }
    int choose(const QString& text, const QStringList& offered) override {
        choices.append(text);
        if (chosen.isEmpty()) {
            QTest::qFail("a choice came with no answer queued", __FILE__, __LINE__);
            return -1;
        }
        const int index = static_cast<int>(offered.indexOf(chosen.takeFirst()));
        if (index < 0)
            QTest::qFail("the queued choice was not offered", __FILE__, __LINE__);
        return index;
    }
    QString saveFileName(const QString& caption, const QString&) override {
        fileDialogs.append(caption);
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }

    QList<bool> answers; // taken first to last
    QStringList questions;
    QStringList notices;
    QStringList errors;
    QStringList chosen; // the texts of the buttons to press, taken first to last
    QStringList choices;
    QStringList fileNames; // the file dialog's answers; none left is a cancelled dialog
    QStringList fileDialogs;
};
