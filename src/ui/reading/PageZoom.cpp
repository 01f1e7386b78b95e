#include "PageZoom.h"

#include "ReadingSettings.h"

#include <QEvent>
#include <QSettings>
#include <QTextEdit>
#include <QWheelEvent>

#include <algorithm>

namespace {

const QString kZoomKey = QStringLiteral("articlePage/zoomSteps");

} // namespace

PageZoom::PageZoom(QTextEdit* page) : QObject(page), page_(page), normalFont_(page->font()) {
    // The page's own Ctrl+wheel zoom would change the size behind this object's back.
    page_->viewport()->installEventFilter(this);
    const std::unique_ptr<QSettings> settings = readingSettings();
    setSteps(settings->value(kZoomKey, 0).toInt());
}

void PageZoom::setSteps(int steps) {
    steps = std::clamp(steps, kMinSteps, kMaxSteps);
    const bool changed = steps != steps_;
    steps_ = steps;
    // A step is a tenth of the normal size, whether that is given in pixels or in points.
    QFont font = normalFont_;
    const double factor = 1.0 + steps_ / 10.0;
    if (normalFont_.pixelSize() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(normalFont_.pixelSize() * factor + 0.5)));
    else
        font.setPointSizeF(normalFont_.pointSizeF() * factor);
    page_->setFont(font);
    if (changed)
        readingSettings()->setValue(kZoomKey, steps_);
}

bool PageZoom::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta > 0)
                zoomIn();
            else if (delta < 0)
                zoomOut();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
