#pragma once

// Opening the main window, the one way the program and the tests both use.

#include "zelmara/data/BookFile.h"

#include <filesystem>
#include <memory>

class BookLoader;
class EditorClipboard;
class MainWindow;
class QWidget;
class UserPrompts;

// Creates the main window on the book in `file` (or on what `reading` of that file read), shows it
// centred on the screen, and then lets it free `splash` and show the first article of each subject.
std::unique_ptr<MainWindow> openMainWindow(const zelmara::BookFile& file, UserPrompts& prompts,
                                           EditorClipboard& clipboard, std::unique_ptr<QWidget> splash = {},
                                           BookLoader* reading = nullptr);

// The same on the data file in `folder`.
inline std::unique_ptr<MainWindow> openMainWindow(const std::filesystem::path& folder, UserPrompts& prompts,
                                                  EditorClipboard& clipboard,
                                                  std::unique_ptr<QWidget> splash = {}) {
    return openMainWindow(zelmara::BookFile::inFolder(folder), prompts, clipboard, std::move(splash));
}
