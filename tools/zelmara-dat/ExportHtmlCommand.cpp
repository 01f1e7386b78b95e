// export-html FILE OUTDIR [--force]: the book as a static web site of UTF-8 pages.

#include "Book.h"
#include "LargeHeap.h"

#include "zelmara/viewer/SiteExporter.h"

#include <iostream>
#include <system_error>

namespace zelmara::dat {

int runExportHtml(const Arguments& args) {
    Arguments paths;
    bool force = false;
    for (const std::string_view arg : args) {
        if (arg == "--force")
            force = true;
        else
            paths.push_back(arg);
    }
    if (paths.size() != 2)
        throw UsageError("export-html takes the data file, the output folder and, optionally, --force");

    std::error_code ec;
    if (const std::uintmax_t size = std::filesystem::file_size(paths[0], ec); !ec)
        prepareHeapForBook(size);
    // Left for the process's end to reclaim, as resave does.
    static Book* const book = new Book;
    loadBookFile(paths[0], *book);
    const SiteExportReport report = exportSite(book->first, book->second, paths[1], force);

    for (const SiteBrokenLink& link : report.brokenLinks)
        std::cout << "broken link in " << link.page << ": \"" << link.address << "\" names no article\n";
    std::cout << report.articlePages << " article pages written to " << std::string(paths[1]) << ", "
              << report.brokenLinks.size() << " broken links\n";
    return report.brokenLinks.empty() ? 0 : 1;
}

} // namespace zelmara::dat
