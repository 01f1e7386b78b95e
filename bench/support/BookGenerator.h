#pragma once

// Books made up for measuring: shaped like a real reference book, deterministic for a seed.

#include "zelmara/data/ArticleTree.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace zelmara::bench {

// Appends `articles` nodes in all to the two trees (about three fifths to the first), in a forest of
// a few dozen roots up to five levels deep. Each article takes about `textBytes` bytes of the data
// file (from half to one and a half times that), its item's lines included: windows-1251 HTML with
// CR LF line breaks, tags, article links and entities; captions are a few Russian words. Every node
// gets a payload.
void generateBook(ArticleTree& first, ArticleTree& second, int articles, int textBytes, unsigned seed);

// The data file bytes of a generated book.
std::string generateBookBytes(int articles, int textBytes, unsigned seed);

// The large book of the measurements, 200,000 articles of about 500 bytes, written to `path`
// through the program's own writer. Returns the file's size.
std::uintmax_t writeLargeBook(const std::filesystem::path& path, unsigned seed = 1);

// Items without any caption tag, which the format's literal reading searches past to the end of the
// section for every item; reading them must still be linear.
std::string malformedBookWithoutCaptions(int items);

} // namespace zelmara::bench
