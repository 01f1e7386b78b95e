#pragma once

// CRC-32C (the Castagnoli polynomial), to tell a whole journal entry from one cut short.

#include <cstdint>
#include <string_view>

namespace zelmara::detail {

std::uint32_t crc32c(std::string_view bytes);

} // namespace zelmara::detail
