#pragma once

// The splash window: the picture on the left, the program's title on the right, on black, shown for
// the half second before the main window opens.

#include <QWidget>

#include <chrono>

class SplashWindow : public QWidget {
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    // Shows the window drawn and keeps it on screen for `pause`, taking no user input meanwhile.
    void showForPause(std::chrono::milliseconds pause);
};

// With a window manager a new window is mapped a moment after show(), and what is painted before then
// never reaches the screen; a thread that sleeps paints nothing at all. These two keep a window drawn.

// Shows `window` and returns once the window system shows it with its pixels. Gives up after
// `patience`, for a window system that never reports the window as visible.
void showDrawn(QWidget& window, std::chrono::milliseconds patience = std::chrono::seconds(2));

// Waits `duration` (never less) taking no user input, while windows uncovered meanwhile are repainted.
void pauseRepainting(std::chrono::milliseconds duration);
