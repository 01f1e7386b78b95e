#include "UserPrompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {

int showBox(QWidget* owner, QMessageBox::Icon icon, const QString& text,
            QMessageBox::StandardButtons buttons) {
    // Without an owner the box is application-modal and sits over whichever window is active.
    QMessageBox box(icon, applicationTitle(QCoreApplication::applicationFilePath()), text, buttons,
                    owner ? owner : QApplication::activeWindow());
    return box.exec();
}

} // namespace

bool QtUserPrompts::ask(const QString& text) {
    return showBox(owner_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void QtUserPrompts::notify(const QString& text) {
    showBox(owner_, QMessageBox::NoIcon, text, QMessageBox::Ok);
}

void QtUserPrompts::showError(const QString& text) {
    showBox(owner_, QMessageBox::Critical, text, QMessageBox::Ok);
}

QString applicationTitle(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}
