#pragma once

// The scan at the heart of the book search: the first place of a key in a stretch of folded text.

#include <cstddef>
#include <string_view>

namespace zelmara {

// The first position p, begin <= p, where `key` (not empty) lies wholly inside text[begin, end);
// std::string_view::npos when there is none.
std::size_t findKey(std::string_view text, std::size_t begin, std::size_t end, std::string_view key);

} // namespace zelmara
