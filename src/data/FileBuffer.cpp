/*
 * Holds a file's bytes in one private anonymous mapping whose usable start is aligned to a 2 MiB
 * boundary. A buffer is built at a fixed capacity, filled through data() and setSize(), and grows
 * only through reserve(), which copies into a new buffer and moves it in. releaseBefore() hands
 * whole huge pages at the front back to the system as reading moves on, and released_ records how
 * far that has gone. Move construction and assignment transfer the mapping, so only one object
 * ever unmaps it.
 */
#include "FileBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace zelmara::detail {

namespace {

// 2 MiB, the huge-page size both the alignment and the release granularity are built on.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Rounds n up to a multiple of `to`. For example, roundUp(5 MiB, 2 MiB) gives 6 MiB, and a value
// already on a multiple stays as it is.
std::size_t roundUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

} // namespace

FileBuffer::FileBuffer(std::size_t capacity) {
    // A zero capacity maps nothing and leaves data_ null.
    if (capacity == 0)
        return;
    // One huge page more than needed, so the bytes can start on a huge page's boundary.
    mappedBytes_ = roundUp(capacity, kHugePage) + kHugePage;
    // For capacity 3 MiB this maps 4 + 2 = 6 MiB. The aligned start lies less than 2 MiB past the
    // mapping, so the rounded 4 MiB still fits.
    mapping_ = ::mmap(nullptr, mappedBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) {
        // Cleared so the destructor does not try to unmap MAP_FAILED.
        mapping_ = nullptr;
        throw std::bad_alloc();
    }
    const auto start = roundUp(reinterpret_cast<std::uintptr_t>(mapping_), kHugePage);
    data_ = reinterpret_cast<char*>(start);
    capacity_ = capacity;
    // Filling 100 MB page by page costs tens of thousands of page faults; only a hint.
    if (capacity >= 2 * kHugePage)
        ::madvise(data_, roundUp(capacity, kHugePage), MADV_HUGEPAGE);
}

// Unmaps the whole mapping, including the unaligned head before data_.
FileBuffer::~FileBuffer() {
    if (mapping_)
        ::munmap(mapping_, mappedBytes_);
}

FileBuffer::FileBuffer(FileBuffer&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)), mappedBytes_(std::exchange(other.mappedBytes_, 0)),
      data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), released_(std::exchange(other.released_, 0)) {}

FileBuffer& FileBuffer::operator=(FileBuffer&& other) noexcept {
    // The old contents move into a temporary whose destructor unmaps them at return. The swaps
    // then leave `other` with the emptied fields.
    FileBuffer gone(std::move(*this));
    std::swap(mapping_, other.mapping_);
    std::swap(mappedBytes_, other.mappedBytes_);
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(released_, other.released_);
    return *this;
}

void FileBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_)
        return;
    // released_ starts again at zero in the larger buffer.
    FileBuffer larger(capacity);
    if (size_ > 0)
        std::memcpy(larger.data_, data_, size_);
    larger.size_ = size_;
    *this = std::move(larger);
}

void FileBuffer::releaseBefore(std::size_t offset) {
    // Rounds down to a huge page, so offset 5 MiB releases up to 4 MiB. Offsets past size_ are
    // capped at size_, and released_ only grows.
    const std::size_t upTo = std::min(offset, size_) / kHugePage * kHugePage;
    if (upTo <= released_)
        return;
    ::madvise(data_ + released_, upTo - released_, MADV_DONTNEED); // the pages read as zeros afterwards
    released_ = upTo;
}

} // namespace zelmara::detail
