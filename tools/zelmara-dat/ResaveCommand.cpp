// resave IN OUT: reads a data file and writes it as the program's save does.

#include "Book.h"

#include "zelmara/data/DataFileWriter.h"
#include "zelmara/data/LargeHeap.h"

#include <system_error>

namespace zelmara::dat {

int runResave(const Arguments& args) {
    if (args.size() != 2)
        throw UsageError("resave takes two arguments: the data file to read and the file to write");
    std::error_code ec;
    if (const std::uintmax_t size = std::filesystem::file_size(args[0], ec); !ec)
        prepareHeapForBook(size);
    // The trees are left for the process's end to reclaim: freeing a large book node by node takes
    // a tenth of the run. Held from a static, they stay reachable, so leak checkers stay quiet.
    static Book* const book = new Book;
    loadBookFile(args[0], *book);
    saveBookFile(args[1], book->first, book->second);
    return 0;
}

} // namespace zelmara::dat
