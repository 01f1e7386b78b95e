#pragma once

// What every command of the tool shares: the book as the program reads it, and a walk over a tree.

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/DataFileReader.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara::dat {

// Wrong use of the command line; main turns it into one line on stderr and exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Book {
    ArticleTree first;
    ArticleTree second;
    BookReport report;
};

// Reads a data file with the program's own reader. Throws Error for a missing or unreadable file.
// `progress` as readBookFile has it.
void loadBookFile(const std::filesystem::path& path, Book& book, const ReadingProgress* progress = nullptr);

// Reads a data file for a command that ends with the process: the heap readied for a large book, and
// the trees left for the process's end to reclaim, since freeing a large book node by node takes a
// tenth of the run. Held from a static, they stay reachable, so leak checkers stay quiet. The book is
// bookForOneRun's, there before the reading starts.
Book& loadBookForOneRun(const std::filesystem::path& path, const ReadingProgress* progress = nullptr);
Book& bookForOneRun();

// Calls `visit` for every node in pre-order with its absolute index and level. Keeps its own stack,
// so a tree of any depth is walked without deep recursion.
void forEachNode(const ArticleTree& tree,
                 const std::function<void(const ArticleNode& node, int index, int level)>& visit);

const std::string& articleTextOf(const ArticleNode& node);

using Arguments = std::vector<std::string_view>;

// Each command takes the arguments after its name and returns the exit code.
int runDump(const Arguments& args);
int runResave(const Arguments& args);
int runCheck(const Arguments& args);
int runPage(const Arguments& args);
int runExportHtml(const Arguments& args);
int runSearch(const Arguments& args);

} // namespace zelmara::dat
