#pragma once

#include "zelmara/data/BookVersion.h"

#include <sys/stat.h>

namespace zelmara::detail {

// The version a stat describes, without its content hash.
BookVersion versionFromStat(const struct stat& st);

// True when the two stats show the same file with the same size and times.
bool sameStat(const BookVersion& a, const BookVersion& b);

} // namespace zelmara::detail
