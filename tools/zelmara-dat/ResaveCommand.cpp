// resave IN OUT: reads a data file and writes it as the program's save does.

#include "Book.h"

#include "zelmara/data/DataFileWriter.h"

namespace zelmara::dat {

int runResave(const Arguments& args) {
    if (args.size() != 2)
        throw UsageError("resave takes two arguments: the data file to read and the file to write");
    const Book& book = loadBookForOneRun(args[0]);
    saveBookFile(args[1], book.first, book.second);
    return 0;
}

} // namespace zelmara::dat
