#pragma once

#include "zelmara/data/BookVersion.h"

#include <sys/stat.h>

namespace zelmara::detail {

// The version a stat describes, without its content hash.
BookVersion versionFromStat(const struct stat& st);

} // namespace zelmara::detail
