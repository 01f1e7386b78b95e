// zelmara-dat: reads, checks and rewrites the book's data file with the program's own reader and writer.

#include "Book.h"

#include "zelmara/data/Error.h"

#include <algorithm>
#include <iostream>

namespace {

// This text is printed verbatim by --help and -h. It is also the only place that states the
// meaning of each exit code.
constexpr std::string_view kUsage = R"(Usage: zelmara-dat COMMAND ARGUMENTS

Commands:
  dump FILE                     both trees as one JSON object (UTF-8) on stdout:
                                {"first": [NODE...], "second": [NODE...]},
                                NODE = {"caption": ..., "text": ..., "children": [NODE...]}
  resave IN OUT                 reads IN and writes OUT exactly as the program saves
  check FILE                    node count, depth and article links of each tree, every
                                irregularity the reader passes over and every link whose
                                number names no node; exit code 1 when something was found
  page FILE first|second INDEX  the page (UTF-8) shown for the node at that absolute index
  export-html FILE OUTDIR [--force]
                                the book as a web site: OUTDIR/index.html, and per tree
                                (morlenka/, dorv/) index.html with the tree and N.html, the
                                page of the node at absolute index N, article links made
                                relative links; refuses a non-empty OUTDIR unless --force
                                (which replaces files of those names only); exit code 1 when
                                links name no article (each is listed)
  search FILE QUERY [--limit N] the whole-book search, best first, one result a line:
                                first|second, absolute index, caption path, snippet with
                                the found words in [brackets], tab-separated (UTF-8); the
                                query as the window reads it, its last word whole too;
                                exit code 1 when nothing was found
  --help                        this text

Exit codes: 0 done, 1 check or export-html found something (search: found nothing), 2 error
(message on stderr).
)";

// The first argument names the command, and the remaining arguments go to its handler. A missing
// or unknown command throws UsageError, so main adds the help hint to the message.
int dispatch(const zelmara::dat::Arguments& args) {
    using namespace zelmara::dat;
    if (args.empty())
        throw UsageError("no command given");
    const std::string_view command = args.front();
    // The handler sees only its own arguments, so each checks its count without counting the
    // command name.
    const Arguments rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h") {
        std::cout << kUsage;
        return 0;
    }
    if (command == "dump")
        return runDump(rest);
    if (command == "resave")
        return runResave(rest);
    if (command == "check")
        return runCheck(rest);
    if (command == "page")
        return runPage(rest);
    if (command == "export-html")
        return runExportHtml(rest);
    if (command == "search")
        return runSearch(rest);
    throw UsageError("unknown command \"" + std::string(command) + "\"");
}

// Messages go on one line, whatever the system's reason text holds.
int fail(std::string message) {
    // Both CR and LF become spaces, so a system reason text ending in "\r\n" still leaves exactly
    // one line on stderr.
    std::replace_if(
        message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    std::cerr << "zelmara-dat: " << message << '\n';
    // Every failure path returns 2, the error exit code shared by all commands.
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Unsyncing lets std::cout and std::cerr buffer on their own. Output written through C stdio
    // after this point could appear out of order with them.
    std::ios::sync_with_stdio(false);
    try {
        // argv + 1 skips the program name, so args.front() in dispatch is the command.
        return dispatch(zelmara::dat::Arguments(argv + 1, argv + argc));
    } catch (const zelmara::dat::UsageError& e) {
        return fail(std::string(e.what()) + " (see zelmara-dat --help)");
    } catch (const zelmara::Error& e) {
        return fail(e.what());
    } catch (const std::exception& e) {
        return fail(std::string("unexpected failure: ") + e.what());
    }
}
