#pragma once

// Building blocks of the fixed sheets (the test instruction, the About page): a panel of labels
// stacked without gaps, in the window's colour and fonts.

#include "common/UiLooks.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

// A vertical stack without gaps that fills its sheet, in window colour.
QWidget* stackPanel(QWidget* parent, const char* name, int border = 0);
// Makes `panel` fill `sheet`.
void fill(QWidget* sheet, QWidget* panel);

struct LabelLooks {
    int height = 0; // 0: one line
    Qt::Alignment vertical = Qt::AlignVCenter;
    QFont font = formFont();
    std::optional<QColor> colour{}; // none: the palette's window-text colour
    bool wordWrap = false;
};

QLabel* addLabel(QWidget* panel, const char* name, const QString& text, const LabelLooks& looks);
