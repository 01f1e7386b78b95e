#include "FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& widget, QObject& context, std::function<void()> call)
        : QObject(&context), call_(std::move(call)) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        watched->removeEventFilter(this);
        // The paint reaches the screen once this turn of the event loop has flushed it.
        QTimer::singleShot(0, this, [this] {
            call_();
            deleteLater();
        });
        return false;
    }

private:
    std::function<void()> call_;
};

} // namespace

void afterFirstPaint(QWidget& widget, QObject& context, std::function<void()> call) {
    new FirstPaintWatch(widget, context, std::move(call));
}
