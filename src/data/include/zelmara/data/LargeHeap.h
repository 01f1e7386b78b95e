#pragma once

#include <cstdint>

namespace zelmara {

// Readies the heap for the trees of a book read from a file of `fileBytes` bytes, before the reading
// starts: one large heap extension backed by huge pages where the system offers them, shared by all
// threads, so the trees land there whichever thread reads the book. Only advice; harmless when
// refused, and nothing is done for small books.
void prepareHeapForBook(std::uintmax_t fileBytes);

} // namespace zelmara
