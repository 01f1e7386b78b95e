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

    QList<bool> answers; // taken first to last
    QStringList questions;
    QStringList notices;
    QStringList errors;
};
