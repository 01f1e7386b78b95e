// Start-up: the splash window, half a second, then the main window on the data file beside the program.
#include "MainWindow.h"
#include "OpenMainWindow.h"
#include "QtEditorClipboard.h"
#include "ShowDrawn.h"
#include "SplashWindow.h"
#include "UserPrompts.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);

    // Qt's own texts in Russian, so the message boxes read "Да" and "Нет".
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    auto splash = std::make_unique<SplashWindow>();
    // Drawn before the half second begins and all through it; nothing else happens meanwhile.
    showDrawn(*splash);
    pauseRepainting(std::chrono::milliseconds(500));

    QtUserPrompts prompts(nullptr);
    QtEditorClipboard clipboard;
    const std::filesystem::path folder(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    const std::unique_ptr<MainWindow> window = openMainWindow(folder, prompts, clipboard, std::move(splash));
    return QApplication::exec();
}
