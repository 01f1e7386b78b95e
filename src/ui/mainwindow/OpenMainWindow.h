#pragma once

// Opening the main window, the one way the program and the tests both use.

#include <filesystem>
#include <memory>

class EditorClipboard;
class MainWindow;
class QWidget;
class UserPrompts;

// Creates the main window on the data file in `folder`, shows it centred on the screen, and then lets
// it free `splash` and show the first article of each subject.
std::unique_ptr<MainWindow> openMainWindow(const std::filesystem::path& folder, UserPrompts& prompts,
                                           EditorClipboard& clipboard, std::unique_ptr<QWidget> splash = {});
