#include "SplashWindow.h"

#include "common/UiLooks.h"

#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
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

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    // The picture lives in this static library; its resources are registered only on request.
    Q_INIT_RESOURCE(app);
    setObjectName(QStringLiteral("splashWindow"));
    setFixedSize(440, 319);
    fillBackground(this, Qt::black);
    setFont(formFont());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("splashPicture"));
    picture->setFixedWidth(219);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap(QStringLiteral(":/splash.png")));
    layout->addWidget(picture);

    auto* title = new QLabel(QStringLiteral("Зелмара"), this);
    title->setObjectName(QStringLiteral("splashTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setFont(formFont(35));
    setTextColour(title, Qt::white);
    layout->addWidget(title);

    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void SplashWindow::showForPause(std::chrono::milliseconds pause) {
    // Drawn before the pause begins and all through it; nothing else happens on this thread meanwhile.
    showDrawn(*this);
    pauseRepainting(pause);
}
