#include "SheetBuilding.h"

#include <QLabel>
#include <QVBoxLayout>

QWidget* stackPanel(QWidget* parent, const char* name, int border) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    fillBackground(panel, windowColour());
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(border, border, border, border);
    layout->setSpacing(0);
    return panel;
}

void fill(QWidget* sheet, QWidget* panel) {
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

QLabel* addLabel(QWidget* panel, const char* name, const QString& text, const LabelLooks& looks) {
    auto* label = new QLabel(text, panel);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignHCenter | looks.vertical);
    label->setFont(looks.font);
    if (looks.colour)
        setTextColour(label, *looks.colour);
    label->setWordWrap(looks.wordWrap);
    // A wrapped text that needs more lines than its box holds, in a narrow column, makes the box taller
    // rather than running over its neighbours.
    if (looks.height > 0 && looks.wordWrap)
        label->setMinimumHeight(looks.height);
    else if (looks.height > 0)
        label->setFixedHeight(looks.height);
    panel->layout()->addWidget(label);
    return label;
}
