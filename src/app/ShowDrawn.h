#pragma once

// Showing a window so that it is on screen, drawn, before the program goes on; and pausing without
// leaving it blank. With a window manager a new window is mapped a moment after show(), and what is
// painted before then never reaches the screen; a thread that sleeps paints nothing at all.

#include <chrono>

class QWidget;

// Shows `window` and returns once the window system shows it with its pixels. Gives up after
// `patience`, for a window system that never reports the window as visible.
void showDrawn(QWidget& window, std::chrono::milliseconds patience = std::chrono::seconds(2));

// Waits `duration` (never less) taking no user input, while windows uncovered meanwhile are repainted.
void pauseRepainting(std::chrono::milliseconds duration);
