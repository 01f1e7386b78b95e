#pragma once

#include <cstddef>
#include <filesystem>

namespace zelmara {

// A save writes a temporary file beside the data file and renames it into place; a save killed
// before its rename leaves that temporary behind, as large as the book. This removes the ones left
// beside the file that `dataFile` finally names (through symbolic links), unless a save is writing
// there at this moment; files that merely look alike are left alone. Returns how many were removed.
// The program calls it at start-up, and every successful save does the same.
std::size_t removeStaleTemporaries(const std::filesystem::path& dataFile);

} // namespace zelmara
