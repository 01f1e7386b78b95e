#pragma once

// The data file a book is read from and saved to: the data file in a folder, found whatever its
// letter case, or a file the user named on the command line.

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/BookVersion.h"

#include <cstdint>
#include <filesystem>

namespace zelmara {

// What reading a book found besides its trees.
struct BookRead {
    bool found = false;  // false: a folder without a data file, read as an empty book
    BookVersion version; // of forWriting(), to be given to the save (saveBookFileIfUnchanged)
    // From 0 at the roots, -1 for no node; from kDeeplyNested (DataFileReader.h) on, worth a warning.
    std::int64_t deepestLevel = -1;
};

class BookFile {
public:
    // Read as "Morlenka.dat", created as "morlenka.dat", an existing one kept whatever its case.
    static BookFile inFolder(std::filesystem::path folder) { return BookFile(std::move(folder), {}); }
    static BookFile named(std::filesystem::path file) { return BookFile({}, std::move(file)); }

    std::filesystem::path forReading() const;
    std::filesystem::path forWriting() const;

    // Reads the book into two empty trees. A folder without a data file leaves them empty and returns
    // false. A file that cannot be read, a named one that is missing among them, throws
    // Error("Cannot open file ..."); one that is not a book, NotABookError.
    bool load(ArticleTree& first, ArticleTree& second) const;
    // load, telling also what the file was and how deep the book is.
    BookRead read(ArticleTree& first, ArticleTree& second) const;

private:
    BookFile(std::filesystem::path folder, std::filesystem::path file)
        : folder_(std::move(folder)), file_(std::move(file)) {}

    std::filesystem::path folder_;
    std::filesystem::path file_; // set for a named file, which is read and written as it is
};

} // namespace zelmara
