#pragma once

// How deeply a page's elements nest, found by a byte scan before the page reaches the browser, whose
// HTML import takes time quadratic in that depth; and the page with the nesting beyond a depth taken
// out, its text and everything shallower left as they were.

#include <cstddef>
#include <string>
#include <string_view>

// Deeper pages take the browser a noticeable time to import; no real article comes near.
inline constexpr std::size_t kShownMarkupDepth = 256;

// The deepest nesting of elements that hold content; elements that take no closing tag or end where
// the next of their kind starts (br, img, p, li, td...) are not counted.
std::size_t markupDepth(std::string_view html);

// `html` with the opening and closing tags of elements nested deeper than `keptDepth` left out.
std::string flattenMarkup(std::string_view html, std::size_t keptDepth);
