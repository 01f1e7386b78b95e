// export-html FILE OUTDIR [--force]: the book as a static web site of UTF-8 pages.

#include "Book.h"

#include "zelmara/viewer/SiteExporter.h"

#include <iostream>

namespace zelmara::dat {

int runExportHtml(const Arguments& args) {
    Arguments paths;
    bool force = false;
    // --force may stand anywhere. The other arguments keep their order, so paths[0] is the data
    // file and paths[1] the output folder: "x.dat --force out" and "--force x.dat out" read alike.
    for (const std::string_view arg : args) {
        if (arg == "--force")
            force = true;
        else
            paths.push_back(arg);
    }
    if (paths.size() != 2)
        throw UsageError("export-html takes the data file, the output folder and, optionally, --force");

    const Book& book = loadBookForOneRun(paths[0]);
    const SiteExportReport report = exportSite(book.first, book.second, paths[1], force);

    for (const SiteBrokenLink& link : report.brokenLinks)
        std::cout << "broken link in " << link.page << ": \"" << link.address << "\" names no article\n";
    std::cout << report.articlePages << " article pages written to " << std::string(paths[1]) << ", "
              << report.brokenLinks.size() << " broken links\n";
    // Broken links do not end the run with the error code 2. Each one is listed first, then exit
    // code 1 tells scripts that some link named no article.
    return report.brokenLinks.empty() ? 0 : 1;
}

} // namespace zelmara::dat
