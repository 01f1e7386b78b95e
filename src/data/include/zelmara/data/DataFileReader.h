#pragma once

// The reader of the data file. The file looks like XML but is read by plain text search:
// only the section, item, caption and text tags mean anything.

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/BookVersion.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

inline constexpr std::string_view kFirstSection = "Morlenka";
inline constexpr std::string_view kSecondSection = "Dorv";

// What the reader passed over silently, for the checking tool. Nodes are given by absolute index
// in the tree filled from the section; "from a later item" means the tag found lies beyond the next
// "<Item>" after the node's own.
struct SectionReport {
    bool found = false;                    // both section tags present
    int skippedNegativeLevel = 0;          // items dropped because their level fell below 0
    std::vector<int> captionFromLaterItem; // absolute indices of nodes whose caption came from a later item
    std::vector<int> textFromLaterItem;
    // The level of the deepest node read, from 0 at the roots; -1 for no node. A save indents each
    // line by its level, so a book nested thousands of levels deep grows with the square of its depth.
    std::int64_t deepestLevel = -1;
};

struct BookReport {
    SectionReport first;
    SectionReport second;
    std::int64_t deepestLevel() const { return std::max(first.deepestLevel, second.deepestLevel); }
};

// From this depth on a book is worth a warning before it is edited: its save writes megabytes of
// indentation, and tens of thousands of levels make gigabytes (bookSize in DataFileWriter.h says how
// many bytes exactly).
inline constexpr std::int64_t kDeeplyNested = 1000;

// The file's bytes as lines, each followed by CR LF: CR LF, lone CR and lone LF end a line,
// and a NUL byte ends the text. Returns its argument untouched when it already has that form.
std::string normalizeLineBreaks(std::string bytes);

// Reads one section of normalized text into `tree` (appending).
void loadSection(std::string_view text, std::string_view name, ArticleTree& tree,
                 SectionReport* report = nullptr);

// Both sections from the raw bytes of a data file.
void loadBook(std::string bytes, ArticleTree& first, ArticleTree& second, BookReport* report = nullptr);

// Reads a whole regular file; throws Error("Cannot open file \"%s\". %s") with the system's reason.
// Anything else (a folder, a FIFO, a device) is refused at once without blocking, and so is a file
// larger than the memory can hold as a book ("File too large").
std::string readFileBytes(const std::filesystem::path& path);

// What a reading tells as it goes, to a caller that works on the trees while they are still read.
struct ReadingProgress {
    // A root of `tree` once it and everything below it are complete: the reading changes them no more,
    // and they may be read on another thread while the reading goes on.
    std::function<void(const ArticleTree& tree, const ArticleNode& root)> rootRead;
    // `tree` once it is complete, every root of it told before; a tree without a section at once.
    std::function<void(const ArticleTree& tree)> treeRead;
};

// readFileBytes and loadBook, into two empty trees. A file that holds more than blank space but
// neither section is refused with NotABookError before anything is told to `progress`: only an empty
// file is an empty book. When the trees do not fit in memory after all, both are left empty and
// Error("Cannot open file ...") says so; once `progress` has told anything, they are left as they
// are instead, for the caller to drop, as another thread may be reading them. `version`, when given,
// receives what the file was as it was read (BookVersion.h).
void readBookFile(const std::filesystem::path& path, ArticleTree& first, ArticleTree& second,
                  BookReport* report = nullptr, const ReadingProgress* progress = nullptr,
                  BookVersion* version = nullptr);

} // namespace zelmara
