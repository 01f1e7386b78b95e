#pragma once

// Finds the article links of an article's HTML source the way the article browser reads the page: the
// anchors whose address is "tree" and a node number (see ArticleLink.h), with the byte positions of
// that number in the source, so it can be rewritten without touching any other byte.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zelmara {

struct ArticleLinkAt {
    std::size_t tagBegin = 0;     // the "<" of the anchor's opening tag
    std::size_t tagEnd = 0;       // just past its ">"
    std::size_t addressBegin = 0; // the address as written, without its quotes
    std::size_t addressEnd = 0;
    std::size_t numberBegin = 0; // the node number as written, after the "tree" prefix; may be empty
    std::size_t numberEnd = 0;
    std::int32_t number = 0; // as the browser's link handler reads it
};

// Every article link of `html`, in text order, into `links` (cleared first). Tags are read as the
// browser reads them: comments and unterminated tags hold no links, an anchor's address is its last
// non-empty href, double-quoted and unquoted values may spell characters as numeric references.
void findArticleLinks(std::string_view html, std::vector<ArticleLinkAt>& links);
std::vector<ArticleLinkAt> findArticleLinks(std::string_view html);

// The closing "</a>" tag that ends the anchor whose opening tag ends at `tagEnd`, as [begin, end), or
// nothing when another anchor opens first or the text ends.
std::optional<std::pair<std::size_t, std::size_t>> anchorCloseTag(std::string_view html, std::size_t tagEnd);

} // namespace zelmara
