/*
 * Resolves which data file a book uses. A non-empty file_ always wins; when it is empty, folder_
 * decides through the data-file location functions, and reading records the version and deepest
 * level found.
 */
#include "zelmara/data/BookFile.h"

#include "zelmara/data/DataFileLocation.h"
#include "zelmara/data/DataFileReader.h"

namespace zelmara {

std::filesystem::path BookFile::forReading() const {
    return file_.empty() ? dataFileForReading(folder_) : file_;
}

std::filesystem::path BookFile::forWriting() const {
    return file_.empty() ? dataFileForWriting(folder_) : file_;
}

bool BookFile::load(ArticleTree& first, ArticleTree& second) const {
    if (file_.empty())
        return loadBookFromFolder(folder_, first, second);
    readBookFile(file_, first, second);
    return true;
}

BookRead BookFile::read(ArticleTree& first, ArticleTree& second) const {
    BookRead read;
    const std::filesystem::path path = file_.empty() ? findDataFile(folder_) : file_;
    // When no data file is found, BookRead is returned as constructed, without reading and with
    // both trees left untouched.
    if (path.empty())
        return read;
    BookReport report;
    readBookFile(path, first, second, &report, nullptr, &read.version);
    read.found = true;
    read.deepestLevel = report.deepestLevel();
    return read;
}

} // namespace zelmara
