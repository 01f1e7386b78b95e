#include "ShowDrawn.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Ends a local event loop when the window system reports the window as exposed.
class ExposureWatch : public QObject {
public:
    ExposureWatch(QWindow& window, QEventLoop& loop) : window_(window), loop_(loop) {
        window_.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_.isExposed())
            loop_.quit();
        return false;
    }

private:
    QWindow& window_;
    QEventLoop& loop_;
};

} // namespace

void showDrawn(QWidget& window, std::chrono::milliseconds patience) {
    window.show();
    if (QWindow* handle = window.windowHandle(); handle && !handle->isExposed()) {
        QEventLoop loop;
        const ExposureWatch watch(*handle, loop);
        QTimer::singleShot(patience, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Now that the window is on screen, a repaint reaches it at once.
    window.repaint();
}

void pauseRepainting(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
