// The splash window as the screen shows it: drawn, picture and title, before the start-up pause begins
// and all through it. On the offscreen platform the screen is the window's backing store; on X11 it is
// what the server holds for the window (the same test runs there under Xvfb).
#include "SplashWindow.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

QImage onScreen(QWidget& window) {
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage rendered(QWidget& window) {
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// Pixels of the picture (left part) that are neither black nor white, and white pixels of the title.
int pictureColours(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 219; ++x) {
            const QRgb p = image.pixel(x, y);
            count += p != qRgb(0, 0, 0) && p != qRgb(255, 255, 255);
        }
    return count;
}

int titleWhites(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 219; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) > 200;
    return count;
}

} // namespace

class SplashTest : public QObject {
    Q_OBJECT

private slots:
    void splash_holdsPictureAndTitle() {
        SplashWindow splash;
        const QImage image = rendered(splash);
        QCOMPARE(image.size(), QSize(440, 319));
        QVERIFY2(pictureColours(image) > 213 * 313 / 2, "the picture is missing");
        QVERIFY2(titleWhites(image) > 100, "the title is missing");
    }

    void splash_onScreenBeforeThePauseAndThroughout() {
        SplashWindow splash;
        showDrawn(splash);
        const QImage expected = rendered(splash);
        QCOMPARE(differingPixels(onScreen(splash), expected), 0);

        QList<QImage> duringPause;
        QTimer every;
        every.setInterval(100);
        connect(&every, &QTimer::timeout, this, [&] { duringPause.append(onScreen(splash)); });
        every.start();
        QElapsedTimer clock;
        clock.start();
        pauseRepainting(std::chrono::milliseconds(500));
        const qint64 paused = clock.elapsed();
        every.stop();

        QVERIFY2(paused >= 500, qPrintable(QString::number(paused)));
        // The pause keeps the window answering: it is looked at several times while it lasts.
        QVERIFY2(duringPause.size() >= 3, qPrintable(QString::number(duringPause.size())));
        for (const QImage& image : duringPause)
            QCOMPARE(differingPixels(image, expected), 0);
    }
};

QTEST_MAIN(SplashTest)
#include "SplashTest.moc"
