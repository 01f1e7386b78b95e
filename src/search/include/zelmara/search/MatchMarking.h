#pragma once

// Marks the matches of a search in a page, so the reader sees where the search hit.

#include <string>
#include <string_view>

namespace zelmara {

// `html` with every word or phrase that `key` (see searchKey) finds in its visible text, in any form, wrapped
// in `open` and `close`, matches taken left to right without overlap. A match that crosses tags is wrapped
// piece by piece between them, and a character reference is wrapped whole, so the markup stays sound.
std::string markMatches(std::string_view html, std::string_view key, std::string_view open,
                        std::string_view close);

} // namespace zelmara
