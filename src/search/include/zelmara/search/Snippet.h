#pragma once

// What a search result shows of its article: a piece of the text around the first match, with the
// match apart so the caller can mark it, and the article's path of captions.

#include "zelmara/data/ArticleTree.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

// UTF-8. `before` and `after` end at word boundaries where they are cut, marked with "…".
struct Snippet {
    std::string before;
    std::string match;
    std::string after;
    bool operator==(const Snippet&) const = default;
};

// The piece of the article's visible text around the first match of `key` (see searchKey), about
// `width` characters in all. Without a match, the start of the text and an empty match.
Snippet textSnippet(std::string_view articleHtml, std::string_view key, std::size_t width = 100);

// The whole caption, as the tree shows it, with its first match of `key`.
Snippet captionSnippet(std::string_view caption, std::string_view key);

// The captions from the top of the tree down to `node`, windows-1251.
std::vector<std::string> captionPath(const ArticleNode& node);

} // namespace zelmara
