#pragma once

// Where the book lives when no file is named on the command line.
//
// A data file beside the program (a build folder, a copy carried on a stick) is used in place as
// long as that folder can be written. Otherwise the book lives in the user's data folder; on first
// start it is copied there from the book beside the program or from the sample book installed with
// the program. The program's own folders are never written: an installed program keeps its sample
// in share/zelmara/sample/ so that even an installation into ~/.local, whose share/zelmara is the
// user's data folder, never overwrites the user's book on the next install.

#include <filesystem>

namespace zelmara {

struct BookHome {
    std::filesystem::path folder;     // where the book is read and saved
    std::filesystem::path copiedFrom; // the book copied into `folder` just now; empty otherwise
};

// $XDG_DATA_HOME/zelmara, or $HOME/.local/share/zelmara when XDG_DATA_HOME is unset, empty or
// relative (the XDG rules say to ignore a relative one). Empty when neither gives an absolute path.
std::filesystem::path userBookFolder(const char* xdgDataHome, const char* home);

// The sample book installed with a program in `programFolder`, <prefix>/bin.
std::filesystem::path installedSampleBook(const std::filesystem::path& programFolder);

// Whether this process may create files in `folder`.
bool canWriteFolder(const std::filesystem::path& folder);

// Chooses the book's folder by the rules above and, on first start, creates the user's data folder
// and copies the book into it. Throws Error when there is no user folder or it cannot be prepared.
BookHome prepareBookHome(const std::filesystem::path& programFolder, bool programFolderWritable,
                         const std::filesystem::path& userFolder);

} // namespace zelmara
