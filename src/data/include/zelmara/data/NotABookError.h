#pragma once

#include "zelmara/data/Error.h"

#include <filesystem>
#include <string>

namespace zelmara {

// A file that holds something, but neither of the book's two sections: it is not a book, and taken for
// an empty one it would be written over by the first save. The message (windows-1251, as every Error's)
// names the file.
class NotABookError : public Error {
public:
    explicit NotABookError(std::filesystem::path file);
    const std::filesystem::path& file() const { return file_; }
    // The same message in UTF-8, for a terminal.
    static std::string utf8Message(const std::filesystem::path& file);

private:
    std::filesystem::path file_;
};

} // namespace zelmara
