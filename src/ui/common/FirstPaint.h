#pragma once

// Work put off until a widget has been painted for the first time, so that it does not delay what the
// user first sees: `call` runs once, in the turn of the event loop after that paint, unless `context`
// is gone by then.

#include <QObject>

#include <functional>

class QWidget;

void afterFirstPaint(QWidget& widget, QObject& context, std::function<void()> call);
