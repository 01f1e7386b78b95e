#pragma once

// The small list under the editor of what the markup check found: "Строка N: what is wrong", one line
// each; a click on one announces where it is. Hidden while there is nothing to list.

#include "zelmara/writing/MarkupCheck.h"

#include <QListWidget>

#include <vector>

class MarkupProblemsPanel : public QListWidget {
    Q_OBJECT
public:
    explicit MarkupProblemsPanel(QWidget* parent = nullptr);

    void showProblems(const std::vector<zelmara::MarkupProblem>& problems);

signals:
    // The editor position (byte offset of the editor's text) of the problem clicked.
    void problemChosen(int position);
};
