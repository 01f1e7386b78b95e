#pragma once

// Where a link sits, in words a reader recognises: the plain text around it and the path of captions
// down to its article, for lists of links.

#include "zelmara/data/ArticleTree.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zelmara {

// Plain text (tags left out, white space run together, the common entities read) around an article
// link; `before` and `after` end at a word boundary about `width` bytes away from the link.
struct LinkSnippet {
    std::string before;
    std::string link; // what the anchor shows
    std::string after;
};

// The snippet of the link whose node number starts at `numberAt` in `html`; empty when there is none.
LinkSnippet linkSnippet(std::string_view html, std::size_t numberAt, std::size_t width = 60);

// The captions from the node's root down to the node, joined by `separator`.
std::string captionPath(const ArticleNode& node, std::string_view separator);

} // namespace zelmara
