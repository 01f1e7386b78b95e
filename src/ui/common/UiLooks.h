#pragma once

// The window's fonts and colours. Font sizes are pixel heights, so nothing scales with the screen.

#include <QColor>
#include <QFont>

class QWidget;

// Tahoma when the system has it, else the system's sans-serif.
QFont formFont(int pixelSize = 11);
QFont boldFont(int pixelSize = 11);

inline const QColor kRed{255, 0, 0};
inline const QColor kNavy{0, 0, 128};
inline const QColor kGreen{0, 128, 0};
inline const QColor kMoneyGreen{192, 220, 192};

// The system's window colour (the background of text areas), as opposed to the button face.
QColor windowColour();
QColor grayTextColour();

void fillBackground(QWidget* widget, const QColor& colour);
void setTextColour(QWidget* widget, const QColor& colour);
