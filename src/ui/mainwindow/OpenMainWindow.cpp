/*
 * Builds the main window, gives it the splash and the book before it is shown, centres it on its
 * screen's free area, shows it, and only then shows the first articles.
 */
#include "OpenMainWindow.h"

#include "MainWindow.h"

#include <QScreen>

std::unique_ptr<MainWindow> openMainWindow(const zelmara::BookFile& file, UserPrompts& prompts,
                                           EditorClipboard& clipboard, std::unique_ptr<QWidget> splash,
                                           BookLoader* reading) {
    auto window = std::make_unique<MainWindow>(prompts, clipboard);
    window->holdSplash(std::move(splash));
    window->loadBook(file, reading);
    // With no screen known, the window stays where it was placed.
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    window->showFirstArticles();
    return window;
}
