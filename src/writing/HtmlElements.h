#pragma once

// The elements the article page can show (HTML 4 and the rich-text extras "nobr" and "qt"), with what
// the markup check needs to know of each: whether it has content, whether a browser ends it on its
// own, and which open elements its start tag ends.

#include <span>
#include <string_view>

namespace zelmara::markup {

enum ElementFlag : unsigned {
    kVoid = 1u << 0,        // no content and no end tag ("br", "img")
    kOptionalEnd = 1u << 1, // a browser ends it silently ("p", "li", "td")
    kRawText = 1u << 2,     // its content is not markup ("script", "style")
};

// Open elements a start tag ends: the lowest of `ends` open above the nearest of `stops`, as a new
// list item ends the previous one but not one of an outer list.
struct ImplicitEnd {
    std::span<const std::string_view> ends;
    std::span<const std::string_view> stops;
};

struct Element {
    std::string_view name; // lower case
    unsigned flags = 0;
    std::span<const ImplicitEnd> implicitEnds;
    bool has(ElementFlag flag) const { return (flags & flag) != 0; }
};

// The element of that name (any letter case), or nothing when the page does not know it.
const Element* findElement(std::string_view name);

} // namespace zelmara::markup
