#pragma once

// Test texts are written in UTF-8 and handed to the code in windows-1251.

#include "zelmara/data/Cp1251.h"

#include <string>
#include <string_view>

namespace zelmara::test {

inline std::string cp(std::string_view utf8) {
    return utf8ToCp1251(utf8).bytes;
}

inline std::string utf8(std::string_view cp1251) {
    return cp1251ToUtf8(cp1251);
}

} // namespace zelmara::test
