#pragma once

// Article links: "tree" and an absolute node index, optionally behind "about:" and "blank".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zelmara {

// Where an article link's node number sits in its address: after the prefixes and "tree", up to the
// first code-1 character or the end. `value` is its reading.
struct LinkNumberPlace {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::int32_t value = 0;
};
std::optional<LinkNumberPlace> articleLinkNumber(std::string_view address);

// The node number an address names, or nothing when it is not an article link.
// A number that does not read as a 32-bit integer gives 0.
std::optional<std::int32_t> articleLinkIndex(std::string_view address);

// The integer reading of a link's number: leading spaces, a sign, decimal digits, or hexadecimal after
// "$", "x" or "0x", and nothing after them; anything else, or out of the 32-bit range, gives 0.
std::int32_t readLinkNumber(std::string_view text);

} // namespace zelmara
