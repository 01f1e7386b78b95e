// Start-up: the command line, the splash window, half a second, then the main window on the book named
// on the command line or, without one, on the book in its usual place.
#include "FirstPaintReport.h"
#include "ProgramIcon.h"
#include "SplashWindow.h"
#include "article/QtEditorClipboard.h"
#include "common/Cp1251Codec.h"
#include "common/FailureReason.h"
#include "common/UserPrompts.h"
#include "mainwindow/BookLoader.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OpenMainWindow.h"
#include "zelmara/data/BookHome.h"
#include "zelmara/data/CommandLine.h"
#include "zelmara/data/Error.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>
#include <iostream>

namespace {

const QString kAppId = QStringLiteral("org.zelmara.Zelmara");

QString shown(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

} // namespace

int main(int argc, char* argv[]) {
    std::error_code noCurrentFolder; // then a relative FILE stays relative, which is all there is to go by
    const zelmara::CommandLine line =
        zelmara::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                                  std::filesystem::current_path(noCurrentFolder), ZELMARA_VERSION);
    if (!line.start) {
        std::cout << line.out;
        std::cerr << line.err;
        return line.exitCode;
    }

    // Every argument is the program's own, so Qt is given none to interpret.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QGuiApplication::setDesktopFileName(kAppId);
    QApplication::setWindowIcon(programIcon());

    // Qt's own texts in Russian, so the message boxes read "Да" and "Нет".
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    QtUserPrompts prompts(nullptr);
    zelmara::BookHome home;
    if (line.bookFile.empty()) {
        const std::filesystem::path programFolder(
            QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
        try {
            home = zelmara::prepareBookHome(
                programFolder, zelmara::canWriteFolder(programFolder),
                zelmara::userBookFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
        } catch (const zelmara::Error& e) {
            prompts.showError(errorText(e));
            return 1;
        } catch (const std::exception& e) {
            prompts.showError(QStringLiteral("Программа не может начать работу: %1.").arg(failureReason(e)));
            return 1;
        }
    }
    const zelmara::BookFile book = line.bookFile.empty() ? zelmara::BookFile::inFolder(home.folder)
                                                         : zelmara::BookFile::named(line.bookFile);
    // The book is read on a thread of its own from now on, while the splash window pauses; the main
    // window takes the trees when it is created, so what the user sees does not change.
    BookLoader reading(book);

    auto splash = std::make_unique<SplashWindow>();
    splash->showForPause(std::chrono::milliseconds(500));

    QtEditorClipboard clipboard;
    std::unique_ptr<MainWindow> window;
    try {
        window = openMainWindow(book, prompts, clipboard, std::move(splash), &reading);
    } catch (const std::exception& e) {
        // Reading the book reports its own failures; this is for a window that could not be built.
        prompts.showError(QStringLiteral("Программа не может начать работу: %1.").arg(failureReason(e)));
        return 1;
    }
    reportFirstPaintWhenAsked(window.get());
    if (!home.copiedFrom.empty())
        prompts.notify(QStringLiteral("Книга скопирована в %1").arg(shown(book.forReading())));
    return QApplication::exec();
}
