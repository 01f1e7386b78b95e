#pragma once

#include "zelmara/data/Error.h"

#include <filesystem>
#include <string>

namespace zelmara {

// A file that holds something, but neither of the book's two sections: it is not a book, and taken for
// an empty one it would be written over by the first save. The message names the file; like the file
// names in every Error's message, it is in the system's encoding.
class NotABookError : public Error {
public:
    explicit NotABookError(std::filesystem::path file);
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

} // namespace zelmara
