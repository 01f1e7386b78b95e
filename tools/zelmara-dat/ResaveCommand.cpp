// resave IN OUT: reads a data file and writes it as the program's save does.

#include "Book.h"

#include "zelmara/data/DataFileWriter.h"

#include <optional>

namespace zelmara::dat {

int runResave(const Arguments& args) {
    if (args.size() != 2)
        throw UsageError("resave takes two arguments: the data file to read and the file to write");
    // Each root is written as soon as it has been read, while the reading goes on. The save starts
    // once the input has been found readable, so that what is wrong with the input is named first.
    Book& book = bookForOneRun();
    std::optional<IncrementalSave> save;
    const auto started = [&]() -> IncrementalSave& {
        if (!save) {
            save.emplace(args[1]);
            save->writeAsRead(book.first, book.second);
        }
        return *save;
    };
    const ReadingProgress progress{
        [&](const ArticleTree& tree, const ArticleNode& root) { started().rootRead(tree, root); },
        [&](const ArticleTree& tree) { started().treeRead(tree); }};
    loadBookForOneRun(args[0], &progress);
    started().finish(book.first, book.second);
    return 0;
}

} // namespace zelmara::dat
