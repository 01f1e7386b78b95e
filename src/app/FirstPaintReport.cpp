/*
 * Prints one line with the monotonic time to standard error when the article browser's viewport is
 * first painted, but only if ZELMARA_REPORT_FIRST_PAINT is set and non-empty.
 * reportFirstPaintWhenAsked attaches a FirstPaintWatch to the viewport. At the first paint event
 * the watch stops filtering, waits one turn of the event loop, prints, and deletes itself.
 */
#include "FirstPaintReport.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

class FirstPaintWatch : public QObject {
public:
    // The watched widget is the parent, so the watch is destroyed along with it even if no paint
    // ever arrives.
    explicit FirstPaintWatch(QWidget* watched) : QObject(watched) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        // Removing the filter at the first paint means later paints are not reported; returning
        // false lets every event through unchanged.
        watched->removeEventFilter(this);
        // The paint is on screen once this round of the event loop has flushed it.
        QTimer::singleShot(0, this, [this] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            // Microseconds come from tv_nsec / 1000: 5 s and 123456789 ns print as 5.123456.
            std::fprintf(stderr, "zelmara: first article painted at %lld.%06ld\n",
                         static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
            std::fflush(stderr);
            deleteLater();
        });
        return false;
    }
};

} // namespace

void reportFirstPaintWhenAsked(QWidget* window) {
    if (qEnvironmentVariableIsEmpty("ZELMARA_REPORT_FIRST_PAINT"))
        return;
    // Without a scroll area named articleBrowser nothing is watched and nothing is printed.
    if (auto* browser = window->findChild<QAbstractScrollArea*>(QStringLiteral("articleBrowser")))
        new FirstPaintWatch(browser->viewport());
}
