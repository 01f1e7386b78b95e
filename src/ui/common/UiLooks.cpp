/*
 * Fonts at fixed pixel sizes, colours read from the application palette, and a contrast test that
 * decides when a fixed design colour gives way to the palette's link colour or text colour.
 */
#include "UiLooks.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

QFont formFont(int pixelSize) {
    const QString tahoma = QStringLiteral("Tahoma");
    QFont font = QFontDatabase::hasFamily(tahoma) ? QFont(tahoma)
                                                  : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSize);
    // Bold and italic are cleared, in case the system font carries them.
    font.setBold(false);
    font.setItalic(false);
    return font;
}

QFont boldFont(int pixelSize) {
    QFont font = formFont(pixelSize);
    font.setBold(true);
    return font;
}

QColor windowColour() {
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

QColor windowTextColour() {
    return QApplication::palette().color(QPalette::Active, QPalette::Text);
}

QColor grayTextColour() {
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

double contrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](float channel) {
            // Undoes the sRGB transfer curve for one channel: 0.5 gives about 0.214.
            return channel <= 0.04045F ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        const QColor rgb = colour.toRgb();
        return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter luminance over the darker, each plus 0.05: white on black gives 1.05 / 0.05 =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor designTextColour(const QColor& colour) {
    constexpr double kReadable = 3.0;
    const QColor background = windowColour();
    const QColor link = QApplication::palette().color(QPalette::Active, QPalette::Link);
    // The design colour wins when it is readable; the link colour is tried next, and the text
    // colour is taken without a test.
    for (const QColor& candidate : {colour, link})
        if (contrastRatio(candidate, background) >= kReadable)
            return candidate;
    return windowTextColour();
}

void fillBackground(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    // Without auto-fill, the Window colour is not painted behind the widget.
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    widget->setPalette(p);
}
