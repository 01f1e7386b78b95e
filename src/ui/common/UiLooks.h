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

// The system's window colour (the background of text areas), as opposed to the button face, and the
// colour of text on it.
QColor windowColour();
QColor windowTextColour();
QColor grayTextColour();

// How far apart two colours are for reading, from 1 (the same) to 21 (black on white), by the WCAG
// formula. Text from 3 up reads at the window's sizes.
double contrastRatio(const QColor& a, const QColor& b);
// A text colour the design fixes, such as navy, kept where it reads on the window colour. On a dark
// palette, where it would not, the palette's link colour takes its place, or failing that its text
// colour.
QColor designTextColour(const QColor& colour);

void fillBackground(QWidget* widget, const QColor& colour);
void setTextColour(QWidget* widget, const QColor& colour);
