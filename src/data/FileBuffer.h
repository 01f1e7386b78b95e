#pragma once

// A file's bytes in memory of their own: one anonymous mapping, backed by huge pages where the
// system offers them, whose front can go back to the system while the rest is still read. A large
// book is read this way so that its bytes and the trees built from them are not held at once.

#include <cstddef>
#include <string_view>

namespace zelmara::detail {

class FileBuffer {
public:
    FileBuffer() = default;
    // Room for `capacity` bytes, none used yet; throws std::bad_alloc when the system has none.
    explicit FileBuffer(std::size_t capacity);
    ~FileBuffer();
    FileBuffer(FileBuffer&& other) noexcept;
    FileBuffer& operator=(FileBuffer&& other) noexcept;

    char* data() { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    std::string_view view() const { return {data_, size_}; }
    // At most the capacity.
    void setSize(std::size_t size) { size_ = size; }
    // More room, the bytes kept; throws std::bad_alloc.
    void reserve(std::size_t capacity);

    // Hands the memory of the bytes before `offset` back to the system, in whole huge pages; those
    // bytes must not be read again.
    void releaseBefore(std::size_t offset);

private:
    void* mapping_ = nullptr;
    std::size_t mappedBytes_ = 0;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t released_ = 0;
};

} // namespace zelmara::detail
