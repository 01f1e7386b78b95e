// resave IN OUT: reads a data file and writes it as the program's save does.

#include "Book.h"

#include "zelmara/data/DataFileWriter.h"

#include <optional>

namespace zelmara::dat {

int runResave(const Arguments& args) {
    if (args.size() != 2)
        throw UsageError("resave takes two arguments: the data file to read and the file to write");
    // The first tree is written while the second is still being read. The save starts once the
    // input has been found readable, so that what is wrong with the input is named first.
    std::optional<IncrementalSave> save;
    const Book& book = loadBookForOneRun(args[0], [&](const ArticleTree& first) {
        save.emplace(args[1]);
        save->startFirstTree(first);
    });
    save->finish(book.first, book.second);
    return 0;
}

} // namespace zelmara::dat
