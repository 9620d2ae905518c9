#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace corvella::readers {

// Files handed in by a drop or a dialog may be anything: only regular files are opened, so a
// FIFO or a device named like a shortcut cannot block, and no read goes beyond its limit.

// The size of a regular file (links followed); nothing for anything else.
std::optional<std::uintmax_t> regularFileSize(const std::string& path);

// The whole file; nothing when it is not a readable regular file or holds more than `limit`
// bytes.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit);

// At most the first `limit` bytes; nothing when it is not a readable regular file.
std::optional<std::string> readFileHead(const std::string& path, std::size_t limit);

// A regular file read piece by piece, for files too large to hold whole. Its size is taken once,
// when it is opened.
class FileRanges {
public:
    static std::optional<FileRanges> open(const std::string& path);

    std::uint64_t size() const { return size_; }

    // `length` bytes at `offset`: all of them, or nothing when the file ends before.
    std::optional<std::string> read(std::uint64_t offset, std::uint64_t length);

private:
    FileRanges(std::ifstream in, std::uint64_t size) : in_(std::move(in)), size_(size) {}

    std::ifstream in_;
    std::uint64_t size_ = 0;
};

} // namespace corvella::readers
