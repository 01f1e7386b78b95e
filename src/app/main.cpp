// Start-up: the splash window, half a second, then the main window on the data file beside the program.
#include "FailureReason.h"
#include "MainWindow.h"
#include "OpenMainWindow.h"
#include "QtEditorClipboard.h"
#include "SplashWindow.h"
#include "UserPrompts.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QThread>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);

    // Qt's own texts in Russian, so the message boxes read "Да" and "Нет".
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    auto splash = std::make_unique<SplashWindow>();
    splash->show();
    // The thread blocks until the main window exists, so the splash must be drawn now.
    splash->repaint();
    QApplication::processEvents();
    QThread::msleep(500);

    QtUserPrompts prompts(nullptr);
    QtEditorClipboard clipboard;
    const std::filesystem::path folder(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    std::unique_ptr<MainWindow> window;
    try {
        window = openMainWindow(folder, prompts, clipboard, std::move(splash));
    } catch (const std::exception& e) {
        // Reading the book reports its own failures; this is for a window that could not be built.
        prompts.showError(QStringLiteral("Программа не может начать работу: %1.").arg(failureReason(e)));
        return 1;
    }
    return QApplication::exec();
}
