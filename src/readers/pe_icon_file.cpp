// A large program (a game, an installer with its payload appended) keeps its resources far past
// any limit we would read up to. Reading only the headers and the resource section gives the
// icon reader a file it reads exactly as it would the whole one, as long as the resources live
// in that one section, as linkers put them.
#include "readers/pe_icon_file.h"

#include "readers/file_bytes.h"

#include <algorithm>

namespace corvella::readers {

namespace {

void putU32(std::string& bytes, std::uint64_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// Field offsets within a section table entry.
constexpr std::uint64_t virtualSizeField = 8;
constexpr std::uint64_t rawSizeField = 16;
constexpr std::uint64_t rawOffsetField = 20;

} // namespace

std::optional<std::string> compactPeForIcons(std::uint64_t fileSize, const ReadRange& read)
{
    const auto headers = readPeHeaders(read);
    if (!headers || headers->end > maxIconSourceBytes)
        return std::nullopt;
    const PeSection* resources = headers->sectionOf(headers->resourceRva);
    if (!resources)
        return std::nullopt;
    // The icon reader takes the section as far as the file goes, so a cut copy reads the same.
    const std::uint64_t rootOffset = *resources->offsetOf(headers->resourceRva);
    if (rootOffset >= resources->rawSize || resources->rawOffset + rootOffset >= fileSize)
        return std::nullopt;
    const std::uint64_t length =
        std::min<std::uint64_t>(resources->rawSize, fileSize - resources->rawOffset);
    if (length > maxIconSourceBytes)
        return std::nullopt;

    auto copy = read(0, headers->end);
    const auto section = read(resources->rawOffset, length);
    if (!copy || !section)
        return std::nullopt;
    for (const PeSection& other : headers->sections) {
        if (&other == resources) {
            putU32(*copy, other.entryOffset + rawOffsetField,
                   static_cast<std::uint32_t>(headers->end));
        } else {
            // Its span written out, so an address maps to the same section as in the file.
            putU32(*copy, other.entryOffset + virtualSizeField, other.span());
            putU32(*copy, other.entryOffset + rawSizeField, 0);
        }
    }
    copy->append(*section);
    return copy;
}

std::optional<IconGroup> readPeIconGroupFile(const std::string& path)
{
    const auto size = regularFileSize(path);
    if (!size)
        return std::nullopt;
    if (*size <= maxIconSourceBytes) {
        const auto bytes = readWholeFile(path, maxIconSourceBytes);
        return bytes ? readPeIconGroup(*bytes) : std::nullopt;
    }
    auto file = FileRanges::open(path);
    if (!file)
        return std::nullopt;
    const auto copy =
        compactPeForIcons(file->size(), [&file](std::uint64_t offset, std::uint64_t length) {
            return file->read(offset, length);
        });
    return copy ? readPeIconGroup(*copy) : std::nullopt;
}

} // namespace corvella::readers
