#pragma once

// The window's tabs: bold captions on tabs only as wide as their captions need. A Qt tab bar does not
// wrap into rows, so the tabs are kept narrow enough for all four to fit the column, and the column
// is never narrower than the four of them.

#include <QTabWidget>

class CompactTabWidget : public QTabWidget {
public:
    explicit CompactTabWidget(QWidget* parent = nullptr);
};
