#pragma once

// Opening the main window, the one way the program and the tests both use.

#include <filesystem>
#include <memory>

class EditorClipboard;
class QWidget;
class TForm1;
class UserPrompts;

// Creates the main window on the data file in `folder` (FormCreate), shows it centred on the screen,
// and runs FormShow, which frees `splash` and shows the first article of each subject.
std::unique_ptr<TForm1> openMainWindow(const std::filesystem::path& folder, UserPrompts& prompts,
                                       EditorClipboard& clipboard, std::unique_ptr<QWidget> splash = {});
