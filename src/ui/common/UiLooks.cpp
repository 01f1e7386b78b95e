#include "UiLooks.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

QFont formFont(int pixelSize) {
    const QString tahoma = QStringLiteral("Tahoma");
    QFont font = QFontDatabase::hasFamily(tahoma) ? QFont(tahoma)
                                                  : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSize);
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

QColor grayTextColour() {
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

void fillBackground(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    widget->setPalette(p);
}
