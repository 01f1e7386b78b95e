#include "UserPrompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <algorithm>

namespace {

// The window manager shortens a caption that does not fit beside the window's icon and buttons
// ("ze… ra"); the box is made as wide as the whole title needs. Captions are mostly drawn bold, and the
// icon and the three buttons take about a title bar's height each.
void makeRoomForTitle(QMessageBox& box) {
    QFont captionFont = QApplication::font();
    captionFont.setBold(true);
    const int titleBar = std::max(box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box),
                                  QFontMetrics(captionFont).height() + 8);
    const int needed = QFontMetrics(captionFont).horizontalAdvance(box.windowTitle()) + 4 * titleBar + 32;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
}

int showBox(QWidget* owner, QMessageBox::Icon icon, const QString& text,
            QMessageBox::StandardButtons buttons) {
    // Without an owner the box is application-modal and sits over whichever window is active.
    QMessageBox box(icon, applicationTitle(QCoreApplication::applicationFilePath()), text, buttons,
                    owner ? owner : QApplication::activeWindow());
    makeRoomForTitle(box);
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

int UserPrompts::choose(const QString&, const QStringList&) {
    return -1;
}

QString UserPrompts::saveFileName(const QString&, const QString&) {
    return {};
}

int QtUserPrompts::choose(const QString& text, const QStringList& choices) {
    QMessageBox box(QMessageBox::Warning, applicationTitle(QCoreApplication::applicationFilePath()), text,
                    QMessageBox::NoButton, owner_ ? owner_ : QApplication::activeWindow());
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons.append(box.addButton(choice, QMessageBox::ActionRole));
    // Enter, Escape and the title bar's close button give the last choice, by convention the one that
    // does nothing: a key pressed out of habit changes no file.
    if (!buttons.isEmpty()) {
        box.setEscapeButton(buttons.last());
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.last()));
    }
    makeRoomForTitle(box);
    box.exec();
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

QString QtUserPrompts::saveFileName(const QString& caption, const QString& suggested) {
    return QFileDialog::getSaveFileName(owner_ ? owner_ : QApplication::activeWindow(), caption, suggested);
}

QString applicationTitle(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}
