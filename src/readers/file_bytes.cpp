/*
 * Reads files handed in from outside, only when they are regular files and only up to a given
 * limit. regularFileSize checks the kind of file and takes its size, and the other readers decide
 * from that size how much readFirstBytes may read. FileRanges keeps one stream open together with
 * the size taken at opening, and serves checked reads of exact ranges.
 */
#include "readers/file_bytes.h"

#include "common/file_paths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace corvella::readers {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readFirstBytes(const std::string& path, std::uintmax_t count)
{
    std::ifstream in(common::pathFromUtf8(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // If the file shrank after its size was taken, the result is only the bytes actually read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

} // namespace

std::optional<std::uintmax_t> regularFileSize(const std::string& path)
{
    std::error_code error;
    const fs::path file = common::pathFromUtf8(path);
    if (!fs::is_regular_file(file, error))
        return std::nullopt;
    const auto size = fs::file_size(file, error);
    if (error)
        return std::nullopt;
    return size;
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit)
{
    const auto size = regularFileSize(path);
    // A file larger than the limit gives nothing rather than a truncated copy. readFileHead
    // truncates instead.
    if (!size || *size > limit)
        return std::nullopt;
    return readFirstBytes(path, *size);
}

std::optional<std::string> readFileHead(const std::string& path, std::size_t limit)
{
    const auto size = regularFileSize(path);
    if (!size)
        return std::nullopt;
    return readFirstBytes(path, std::min<std::uintmax_t>(*size, limit));
}

std::optional<FileRanges> FileRanges::open(const std::string& path)
{
    const auto size = regularFileSize(path);
    if (!size)
        return std::nullopt;
    std::ifstream in(common::pathFromUtf8(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    return FileRanges(std::move(in), *size);
}

std::optional<std::string> FileRanges::read(std::uint64_t offset, std::uint64_t length)
{
    // The length is compared against size_ - offset rather than offset + length, so a huge length
    // cannot wrap around.
    if (offset > size_ || length > size_ - offset)
        return std::nullopt;
    // A previous read that reached the end leaves eof and fail set, and seekg would fail until
    // they are cleared.
    in_.clear();
    if (!in_.seekg(static_cast<std::streamoff>(offset)))
        return std::nullopt;
    std::string bytes(length, '\0');
    in_.read(bytes.data(), static_cast<std::streamsize>(length));
    // A short read means the file ended before the size taken at opening, so nothing is returned.
    if (static_cast<std::uint64_t>(in_.gcount()) != length)
        return std::nullopt;
    return bytes;
}

} // namespace corvella::readers
