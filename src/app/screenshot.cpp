// Renders the main window as it opens on the book in a folder, for the README's picture:
//   zelmara_screenshot FOLDER OUTPUT.png [TAB]
#include "article/QtEditorClipboard.h"
#include "common/UserPrompts.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OpenMainWindow.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTabWidget>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: zelmara_screenshot FOLDER OUTPUT.png [TAB]\n";
        return 2;
    }
    QtUserPrompts prompts(nullptr);
    QtEditorClipboard clipboard;
    const auto window =
        openMainWindow(std::filesystem::path(QFile::encodeName(args[1]).toStdString()), prompts, clipboard);
    if (args.size() > 3)
        window->findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(args[3].toInt());
    QApplication::processEvents();
    return window->grab().save(args[2]) ? 0 : 1;
}
