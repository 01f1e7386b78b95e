#pragma once

// Where the data file lives: a folder given by the caller. It is read as "Morlenka.dat" and written
// as "morlenka.dat"; on a file system that tells case apart both resolve to the one existing file,
// whatever its letter case, and a file created anew is "morlenka.dat".

#include "zelmara/data/ArticleTree.h"

#include <filesystem>

namespace zelmara {

// The existing data file in `folder`, found without regard to case; empty when there is none. In a
// folder that can be entered but not listed, "Morlenka.dat" and then "morlenka.dat" are tried.
std::filesystem::path findDataFile(const std::filesystem::path& folder);
// The path the reader opens.
std::filesystem::path dataFileForReading(const std::filesystem::path& folder);
// The path the writer replaces or creates.
std::filesystem::path dataFileForWriting(const std::filesystem::path& folder);

// Reads the book from `folder` into two empty trees (LoadTree2). No file: both trees stay empty
// and false is returned. An unreadable file throws Error("Cannot open file ...").
bool loadBookFromFolder(const std::filesystem::path& folder, ArticleTree& first, ArticleTree& second);

} // namespace zelmara
