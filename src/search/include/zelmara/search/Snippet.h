#pragma once

// What a search result shows of its article: a piece of the text around the first match, every
// word the query found in it marked, and the article's path of captions.

#include "zelmara/data/ArticleTree.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

// UTF-8 pieces, plain and marked by turns: plain, marked, plain, ... plain. Where the text is cut,
// the cut falls between words and is shown with "…".
struct Snippet {
    std::vector<std::string> parts;
    bool operator==(const Snippet&) const = default;
};

// The piece of the article's visible text around the first match of `key` (see searchKey), about
// `width` characters in all. Without a match, the start of the text, nothing marked.
Snippet textSnippet(std::string_view articleHtml, std::string_view key, std::size_t width = 100);

// The whole caption, as the page's heading shows it (its markup is markup), with its matches.
Snippet captionSnippet(std::string_view caption, std::string_view key);

// The captions from the top of the tree down to `node`, windows-1251.
std::vector<std::string> captionPath(const ArticleNode& node);

} // namespace zelmara
