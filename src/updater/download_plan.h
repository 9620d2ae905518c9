#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::updater {

// Offsets of the first and the last byte, both included.
struct ByteRange {
    std::int64_t first = 0;
    std::int64_t last = 0;

    bool operator==(const ByteRange&) const = default;
};

// Below this size a package comes over one connection: more would cost more than it saves.
inline constexpr std::int64_t smallestSplitSize = 4096;

// Equal parts, one per connection, the last one taking the remainder; none for an empty package.
std::vector<ByteRange> planParts(std::int64_t size, int connections);

// A Content-Range value: "bytes first-last/total", or "bytes */total" for a range the server
// could not satisfy (first and last then -1). A total of -1 stands for "*".
struct ContentRange {
    std::int64_t first = -1;
    std::int64_t last = -1;
    std::int64_t total = -1;

    bool operator==(const ContentRange&) const = default;
};
std::optional<ContentRange> parseContentRange(std::string_view value);

// A 206 answer is only trusted when it is exactly the range asked for, out of the size known.
bool answersRange(const ContentRange& answer, ByteRange asked, std::int64_t size);

// The value of a raw header line ("Name: value\r\n") when it carries the named header, in any
// letter case; the name is given in lower case.
std::optional<std::string> headerValue(std::string_view line, std::string_view lowerName);

std::string trimBlanks(std::string_view text);
// http:// or https:// (any letter case) followed by at least a host.
bool isDownloadSource(std::string_view url);
// The source up to, not including, its last slash.
std::string refererOf(std::string_view source);
// "dir/temp.zip" with 1 gives "dir/temp(1).zip".
std::string numberedName(const std::string& path, int number);

} // namespace corvella::updater
