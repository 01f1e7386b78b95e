#pragma once

// The window's page control: bold tab captions on tabs only as wide as their captions need. A Qt tab
// bar does not wrap into rows, so the tabs are kept narrow enough for all four to fit the column.

#include <QTabWidget>

class PageControl : public QTabWidget {
public:
    explicit PageControl(QWidget* parent = nullptr);
};
