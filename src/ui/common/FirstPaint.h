#pragma once

// Work put off until a window has been painted for the first time, so that it does not delay what the
// user first sees: `call` runs once, in the turn of the event loop after the first paint of any of the
// window's widgets (whichever of them show, in view mode or edit mode), unless `context` is gone by then.

#include <QObject>

#include <functional>

class QWidget;

void afterFirstPaint(QWidget& window, QObject& context, std::function<void()> call);
