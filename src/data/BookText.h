#pragma once

// The steps of reading a book that reading it from a file takes apart: the text in the reader's
// normal form, and both sections read from it while saying how far the reading has got.

#include "zelmara/data/DataFileReader.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelmara::detail {

// `bytes` as they are, or cut at their first NUL, when that is normal form (lines ending in CR LF,
// no NUL), as normalizeLineBreaks would leave them; nothing when they need a normalized copy.
std::optional<std::string_view> normalText(std::string_view bytes);
// The copy normalizeLineBreaks makes of bytes that are not in normal form.
std::string normalizedCopy(std::string_view bytes);

// Whether `bytes` hold one of the two sections at least, as the reader finds them (before a NUL).
bool holdsASection(std::string_view bytes);

// Both sections of normal text into the two trees, as loadBook reads them. `passed`, when given, is
// told now and then of an offset in `text` before which the reading will look at nothing again;
// `progress`, when given, of the roots and trees complete.
void loadNormalBook(std::string_view text, ArticleTree& first, ArticleTree& second, BookReport* report,
                    const std::function<void(std::size_t)>& passed,
                    const ReadingProgress* progress = nullptr);

} // namespace zelmara::detail
