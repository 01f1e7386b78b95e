#pragma once

// The splash window: the picture on the left, the program's title on the right, on black.

#include <QWidget>

class SplashWindow : public QWidget {
public:
    explicit SplashWindow(QWidget* parent = nullptr);
};
