#include "MarkupProblemsPanel.h"

#include <algorithm>

namespace {

// Old markup can leave tens of thousands of tags open; a list that long helps nobody and fills slowly.
constexpr std::size_t kMostListed = 500;

} // namespace

MarkupProblemsPanel::MarkupProblemsPanel(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("markupProblems"));
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit problemChosen(item->data(Qt::UserRole).toInt()); });
}

void MarkupProblemsPanel::showProblems(const std::vector<zelmara::MarkupProblem>& problems) {
    clear();
    for (std::size_t i = 0; i < problems.size() && i < kMostListed; ++i) {
        const zelmara::MarkupProblem& problem = problems[i];
        auto* item = new QListWidgetItem(
            QStringLiteral("Строка %1: %2").arg(problem.line).arg(QString::fromStdString(problem.message)),
            this);
        item->setData(Qt::UserRole, static_cast<int>(problem.offset));
    }
    if (problems.size() > kMostListed) {
        auto* rest =
            new QListWidgetItem(QStringLiteral("… и ещё %1").arg(problems.size() - kMostListed), this);
        rest->setFlags(Qt::NoItemFlags);
    }
    // Up to five lines tall; more scroll.
    const int rows = std::min(count(), 5);
    setFixedHeight(rows * std::max(1, sizeHintForRow(0)) + 2 * frameWidth() + 2);
    setVisible(!problems.empty());
}
