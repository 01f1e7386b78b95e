/*
 * Creates and shows the main window in the order TForm1 requires: splash first, then FormCreate,
 * show and FormShow.
 */
#include "OpenMainWindow.h"

#include "TForm1.h"

#include <QScreen>

std::unique_ptr<TForm1> openMainWindow(const std::filesystem::path& folder, UserPrompts& prompts,
                                       EditorClipboard& clipboard, std::unique_ptr<QWidget> splash) {
    auto window = std::make_unique<TForm1>(prompts, clipboard);
    window->holdSplash(std::move(splash));
    window->FormCreate(folder);
    // The window is centred on the screen's available area. With no screen it keeps its position.
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    window->FormShow();
    return window;
}
