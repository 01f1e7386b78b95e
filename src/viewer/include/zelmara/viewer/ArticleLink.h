#pragma once

// Article links: "tree" and an absolute node index, optionally behind "about:" and "blank".

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelmara {

// The node number an address names, or nothing when it is not an article link.
// A number that does not read as a 32-bit integer gives 0.
std::optional<std::int32_t> articleLinkIndex(std::string_view address);

// The integer reading of a link's number: leading spaces, a sign, decimal digits, or hexadecimal after
// "$", "x" or "0x", and nothing after them; anything else, or out of the 32-bit range, gives 0.
std::int32_t readLinkNumber(std::string_view text);

} // namespace zelmara
