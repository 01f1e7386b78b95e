#pragma once

// The program's command line: zelmara [FILE]. It is read before the window system is touched, so
// --help and --version work without a display, and the window system sees none of it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

struct CommandLine {
    bool start = false;             // open the window; otherwise print and end with `exitCode`
    std::filesystem::path bookFile; // the book named on the command line, absolute; empty: none
    std::string out;                // for standard output
    std::string err;                // for standard error
    int exitCode = 0;
};

// `args` without the program name; a relative FILE is taken from `currentFolder`.
CommandLine parseCommandLine(const std::vector<std::string>& args, const std::filesystem::path& currentFolder,
                             std::string_view version);

} // namespace zelmara
