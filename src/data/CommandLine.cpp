/*
 * Turns the program's arguments into a CommandLine: either a request to start, with an optional
 * book path resolved against `currentFolder`, or text to show and a status to end with. Arguments
 * are taken in order, so the first help, version or unknown option ends the parse at once. After
 * "--", every argument counts as a file.
 */
#include "zelmara/data/CommandLine.h"

namespace zelmara {

namespace {

constexpr std::string_view kUsage = R"(Usage: zelmara [FILE]

Opens the reference book in the data file FILE; the book is saved back to it. Without FILE the
book is the Morlenka.dat beside the program when there is one and its folder can be written;
otherwise $XDG_DATA_HOME/zelmara/Morlenka.dat (by default ~/.local/share/zelmara/), copied from
the installed sample book on first start.

Options:
  -h, --help     show this text and exit
  --version      show the version and exit
  --             the next argument is FILE even when it starts with "-"
)";

// Ends the run without starting. `out` goes in the slot that usageError leaves empty, and the last
// field is 0 where usageError puts 2.
CommandLine finish(std::string out) {
    return {false, {}, std::move(out), {}, 0};
}

CommandLine usageError(const std::string& message) {
    return {false, {}, {}, "zelmara: " + message + "\n\n" + std::string(kUsage), 2};
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args, const std::filesystem::path& currentFolder,
                             std::string_view version) {
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        // An empty argument or a lone "-" counts as a file name, since only arguments of two or
        // more characters that begin with "-" are options.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            return finish(std::string(kUsage));
        } else if (arg == "--version") {
            return finish("zelmara " + std::string(version) + "\n");
        } else {
            return usageError("unknown option \"" + arg + "\"");
        }
    }
    // Checked after the loop, so an unknown option anywhere is reported before a second file is.
    if (files.size() > 1)
        return usageError("only one FILE can be opened");
    CommandLine result;
    result.start = true;
    if (!files.empty()) {
        // An empty argument reaches here as a file because it is shorter than two characters. It
        // is turned away rather than resolved to the folder itself.
        if (files.front().empty())
            return usageError("the FILE name is empty");
        // An absolute FILE replaces `currentFolder` under path's operator/, so only relative names
        // are resolved against it.
        result.bookFile = currentFolder / files.front();
    }
    return result;
}

} // namespace zelmara
