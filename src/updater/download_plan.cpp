/*
 * Splits a package into byte ranges for parallel requests and checks a server's Content-Range
 * answer against the range asked for. It also pulls header values out of raw lines, checks a
 * source URL, derives its referer and numbers a file name.
 */
#include "updater/download_plan.h"

#include "common/ascii_case.h"
#include "common/file_paths.h"
#include "common/trimmed.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace corvella::updater {

namespace {

// A whole decimal number that is the entire text; nothing for anything else.
std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a leading minus, so "-5" parses and is refused by value < 0; trailing text
    // such as "12a" fails the end check, and empty text fails too.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

std::vector<ByteRange> planParts(std::int64_t size, int connections)
{
    if (size <= 0)
        return {};
    // Below smallestSplitSize there is a single part; otherwise there is one per connection, with
    // zero or negative connections counted as one.
    std::int64_t count = size < smallestSplitSize ? 1 : std::max(connections, 1);
    // Capping the count at the size keeps share at least one byte, so no part is empty.
    count = std::min(count, size);
    const std::int64_t share = size / count;
    std::vector<ByteRange> parts;
    for (std::int64_t index = 0; index < count; ++index) {
        const std::int64_t first = index * share;
        // Example: size 10000 over 3 connections gives share 3333 and parts 0-3332, 3333-6665 and
        // 6666-9999, the last taking the remainder byte.
        parts.push_back({first, index + 1 == count ? size - 1 : first + share - 1});
    }
    return parts;
}

std::optional<ContentRange> parseContentRange(std::string_view value)
{
    const std::string trimmed = trimBlanks(value);
    std::string_view text = trimmed;
    if (!common::startsWithIgnoringAsciiCase(text, "bytes "))
        return std::nullopt;
    text.remove_prefix(6);
    const auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view span = text.substr(0, slash);
    const std::string_view totalText = text.substr(slash + 1);

    ContentRange range;
    if (totalText != "*") {
        const auto total = wholeNumber(totalText);
        if (!total)
            return std::nullopt;
        range.total = *total;
    }
    if (span == "*")
        return range.total >= 0 ? std::optional(range) : std::nullopt;
    const auto dash = span.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const auto first = wholeNumber(span.substr(0, dash));
    const auto last = wholeNumber(span.substr(dash + 1));
    // A reversed span, or a last byte at or past a known total, is refused: "bytes 0-99/100"
    // passes, "bytes 0-100/100" does not.
    if (!first || !last || *first > *last || (range.total >= 0 && *last >= range.total))
        return std::nullopt;
    range.first = *first;
    range.last = *last;
    return range;
}

bool answersRange(const ContentRange& answer, ByteRange asked, std::int64_t size)
{
    // Total must equal the known size, so an answer whose total was "*" (-1) never matches.
    return answer.first == asked.first && answer.last == asked.last && answer.total == size;
}

std::optional<std::string> headerValue(std::string_view line, std::string_view lowerName)
{
    // The name must be followed directly by a colon, so a longer header name sharing the prefix is
    // not taken.
    if (!common::startsWithIgnoringAsciiCase(line, lowerName) || line.size() <= lowerName.size() ||
        line[lowerName.size()] != ':')
        return std::nullopt;
    line.remove_prefix(lowerName.size() + 1);
    // Line ends go first because trimBlanks strips only spaces and tabs.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    return trimBlanks(line);
}

std::string trimBlanks(std::string_view text)
{
    return std::string(common::trimmed(text, " \t"));
}

bool isDownloadSource(std::string_view url)
{
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (common::startsWithIgnoringAsciiCase(url, scheme))
            return url.size() > scheme.size() && url[scheme.size()] != '/';
    }
    return false;
}

std::string refererOf(std::string_view source)
{
    const auto slash = source.rfind('/');
    return std::string(slash == std::string_view::npos ? source : source.substr(0, slash));
}

std::string numberedName(const std::string& path, int number)
{
    const std::filesystem::path original = common::pathFromUtf8(path);
    // The folder stays as the user wrote it, separators and all: only the file name changes.
    const std::string folder =
        path.substr(0, path.size() - common::utf8OfPath(original.filename()).size());
    // Stem and extension split at the last dot, so "a.tar.gz" with 2 gives "a.tar(2).gz".
    return folder + common::utf8OfPath(original.stem()) + "(" + std::to_string(number) + ")" +
           common::utf8OfPath(original.extension());
}

} // namespace corvella::updater
