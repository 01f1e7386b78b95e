#pragma once

// A long article is shown in two steps: its start at once, the whole page when it has been read in
// the background. The start must read exactly as the same lines of the whole page do, so it ends only
// where no element of the article is open (no bold run, list, table or paragraph runs across the cut).

#include <cstddef>
#include <string_view>

namespace zelmara {

// Where the first part of `body` (an article's HTML) may end: just after the first line break (<br>)
// or end of a paragraph, list, table or other element that breaks the line, at or after `least`
// bytes, at which no element of the article is open. npos when there is no such place, or when it
// would leave no more than a tenth of the article for the rest, which is then not worth the second step.
std::size_t shownStartEnd(std::string_view body, std::size_t least);

} // namespace zelmara
