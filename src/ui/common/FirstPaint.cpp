#include "FirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, QObject& context, std::function<void()> call)
        : QObject(&context), window_(window), call_(std::move(call)) {
        // Paints go to each widget, not to the window: watched where they all pass, until the first.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() ||
            static_cast<QWidget*>(watched)->window() != &window_)
            return false;
        qApp->removeEventFilter(this);
        // The paint reaches the screen once this turn of the event loop has flushed it.
        QTimer::singleShot(0, this, [this] {
            call_();
            deleteLater();
        });
        return false;
    }

private:
    QWidget& window_;
    std::function<void()> call_;
};

} // namespace

void afterFirstPaint(QWidget& window, QObject& context, std::function<void()> call) {
    new FirstPaintWatch(window, context, std::move(call));
}
