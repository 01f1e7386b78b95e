#pragma once

#include <cstdint>

namespace zelmara::dat {

// Readies the heap for the trees of a book read from a file of `fileBytes` bytes: one large heap
// extension backed by huge pages where the system offers them. Only advice; harmless when refused.
void prepareHeapForBook(std::uintmax_t fileBytes);

} // namespace zelmara::dat
