#pragma once

// The 138 statements of the constitution test, in windows-1251, three blocks of 46.

#include <string>
#include <vector>

namespace zelmara {

inline constexpr int kStatementCount = 138;
inline constexpr int kBlockSize = 46;

// The statements in their fixed order, as the test page shows them.
const std::vector<std::string>& statements();

} // namespace zelmara
