#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace corvella::intake {

// Files handed in by a drop or a dialog may be anything: only regular files are opened, so a
// FIFO or a device named like a shortcut cannot block, and no read goes beyond its limit.

// The size of a regular file (links followed); nothing for anything else.
std::optional<std::uintmax_t> regularFileSize(const std::string& path);

// The whole file; nothing when it is not a readable regular file or holds more than `limit`
// bytes.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit);

// At most the first `limit` bytes; nothing when it is not a readable regular file.
std::optional<std::string> readFileHead(const std::string& path, std::size_t limit);

} // namespace corvella::intake
