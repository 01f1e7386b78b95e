#pragma once

// Article links made into links between the files of an exported site.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

// `html` with the address of every "<a href=...>" that the program follows as an article link
// replaced by `target(index)`, for indices below `nodeCount`. The address is read as the browser
// hands it over, character references decoded. Links naming no node stay as written and their
// addresses are added to `broken`; every other address stays too.
std::string pointArticleLinksAtPages(std::string_view html, int nodeCount,
                                     const std::function<std::string(int)>& target,
                                     std::vector<std::string>& broken);

} // namespace zelmara
