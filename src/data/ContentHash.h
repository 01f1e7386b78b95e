#pragma once

// A fast 64-bit hash of a file's bytes, to tell whether a file whose size and times changed still
// holds what was read. It is made of the hashes of fixed blocks, summed, so the blocks can be hashed
// in any order and on any thread while the file is read.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace zelmara::detail {

inline constexpr std::size_t kHashBlock = std::size_t{1} << 20;

// The share of block number `index` (its bytes from `index * kHashBlock` on, the last one shorter).
std::uint64_t blockHash(std::size_t index, std::string_view block);

// The file's hash from the sum of all its blocks' shares and its size.
std::uint64_t contentHash(std::uint64_t blockSum, std::uintmax_t size);

// The hash of all of `bytes`.
std::uint64_t contentHashOf(std::string_view bytes);

// The hash of the file at `path` as it is now, read a block at a time; nothing when it cannot be read.
std::optional<std::uint64_t> contentHashOfFile(const std::filesystem::path& path);

} // namespace zelmara::detail
