// Icon groups straight from the resource table of a PE file (.exe, .dll, .icl), PE32 or PE32+.
// Every offset in such a file is untrusted: each read is bounds-checked, and the resource
// tree is walked a fixed number of levels deep, so a tree that points back into itself ends.
#include "readers/byte_view.h"
#include "readers/icon_directory_entry.h"
#include "readers/icon_group.h"
#include "readers/pe_headers.h"

#include <algorithm>
#include <unordered_map>

namespace corvella::readers {

namespace {

constexpr std::uint16_t rtIcon = 3;
constexpr std::uint16_t rtGroupIcon = 14;
constexpr std::uint32_t highBit = 0x80000000;
constexpr std::size_t resourceDirectorySize = 16;
constexpr std::size_t resourceEntrySize = 8;
constexpr std::size_t resourceDataEntrySize = 16;

constexpr std::size_t groupHeaderSize = 6;
constexpr std::size_t groupEntrySize = 14;

// A PE file in memory: its headers, and its bytes to read the resources from.
class PeFile {
public:
    static std::optional<PeFile> open(std::string_view bytes)
    {
        auto headers = readPeHeaders(rangesOf(bytes));
        if (!headers)
            return std::nullopt;
        return PeFile(ByteView(bytes), std::move(*headers));
    }

    // The file bytes behind [rva, rva + length), when the file holds all of them.
    std::optional<std::string_view> bytesAt(std::uint32_t rva, std::uint32_t length) const
    {
        const PeSection* section = headers_.sectionOf(rva);
        if (!section)
            return std::nullopt;
        const std::uint64_t offset = *section->offsetOf(rva);
        if (offset + length > section->rawSize)
            return std::nullopt;
        return file_.slice(section->rawOffset + offset, length);
    }

    // From the root of the resource tree to the end of its section (as far as the file goes):
    // the offsets inside the tree count from that root.
    std::optional<std::string_view> resourceTree() const
    {
        const PeSection* section = headers_.sectionOf(headers_.resourceRva);
        if (!section)
            return std::nullopt;
        const std::uint64_t offset = *section->offsetOf(headers_.resourceRva);
        if (offset >= section->rawSize)
            return std::nullopt;
        const std::uint64_t start = section->rawOffset + offset;
        if (start >= file_.size())
            return std::nullopt;
        const std::uint64_t length =
            std::min<std::uint64_t>(section->rawSize - offset, file_.size() - start);
        return file_.slice(start, length);
    }

private:
    PeFile(ByteView file, PeHeaders headers) : file_(file), headers_(std::move(headers)) {}

    ByteView file_;
    PeHeaders headers_;
};

struct ResourceEntry {
    std::uint32_t name = 0;   // high bit: offset of a name string; else an ID
    std::uint32_t target = 0; // high bit: offset of a subdirectory; else of a data entry

    bool isNamed() const { return (name & highBit) != 0; }
    bool leadsToDirectory() const { return (target & highBit) != 0; }
    std::uint32_t targetOffset() const { return target & ~highBit; }
};

// The three-level resource tree: type, then name or ID, then language.
class ResourceTree {
public:
    ResourceTree(const PeFile& pe, std::string_view tree) : pe_(pe), tree_(tree) {}

    // Entries in file order, which is enumeration order: named ones first, then IDs.
    std::vector<ResourceEntry> entries(std::uint32_t directory) const
    {
        std::vector<ResourceEntry> result;
        if (!tree_.has(directory, resourceDirectorySize))
            return result;
        const unsigned count = tree_.u16(directory + 12) + tree_.u16(directory + 14);
        for (unsigned i = 0; i < count; ++i) {
            const std::uint64_t entry =
                directory + resourceDirectorySize + std::uint64_t{i} * resourceEntrySize;
            if (!tree_.has(entry, resourceEntrySize))
                break;
            result.push_back({tree_.u32(entry), tree_.u32(entry + 4)});
        }
        return result;
    }

    // Looked up for every image of a group, so it reads one entry rather than the list.
    std::optional<ResourceEntry> firstEntry(std::uint32_t directory) const
    {
        const std::uint64_t entry = std::uint64_t{directory} + resourceDirectorySize;
        if (!tree_.has(directory, resourceDirectorySize) ||
            tree_.u16(directory + 12) + tree_.u16(directory + 14) == 0 ||
            !tree_.has(entry, resourceEntrySize))
            return std::nullopt;
        return ResourceEntry{tree_.u32(entry), tree_.u32(entry + 4)};
    }

    std::optional<std::uint32_t> typeDirectory(std::uint16_t type) const
    {
        for (const ResourceEntry& entry : entries(0)) {
            if (!entry.isNamed() && entry.name == type && entry.leadsToDirectory())
                return entry.targetOffset();
        }
        return std::nullopt;
    }

    // The bytes of the first language of a name or ID entry.
    std::optional<std::string_view> firstLanguageData(const ResourceEntry& named) const
    {
        if (!named.leadsToDirectory())
            return std::nullopt;
        const auto language = firstEntry(named.targetOffset());
        if (!language || language->leadsToDirectory())
            return std::nullopt;
        const std::uint32_t dataEntry = language->targetOffset();
        if (!tree_.has(dataEntry, resourceDataEntrySize))
            return std::nullopt;
        return pe_.bytesAt(tree_.u32(dataEntry), tree_.u32(dataEntry + 4));
    }

private:
    const PeFile& pe_;
    ByteView tree_;
};

} // namespace

std::optional<IconGroup> readPeIconGroup(std::string_view bytes)
{
    const auto pe = PeFile::open(bytes);
    if (!pe)
        return std::nullopt;
    const auto treeBytes = pe->resourceTree();
    if (!treeBytes)
        return std::nullopt;
    const ResourceTree tree(*pe, *treeBytes);

    const auto groups = tree.typeDirectory(rtGroupIcon);
    const auto icons = tree.typeDirectory(rtIcon);
    if (!groups || !icons)
        return std::nullopt;
    const auto firstGroup = tree.firstEntry(*groups);
    if (!firstGroup)
        return std::nullopt;
    const auto groupData = tree.firstLanguageData(*firstGroup);
    if (!groupData)
        return std::nullopt;

    std::unordered_map<std::uint32_t, ResourceEntry> iconsById;
    for (const ResourceEntry& entry : tree.entries(*icons)) {
        if (!entry.isNamed())
            iconsById.try_emplace(entry.name, entry);
    }

    const ByteView group(*groupData);
    if (!group.has(0, groupHeaderSize) || group.u16(0) != 0 || group.u16(2) != 1)
        return std::nullopt;
    IconGroup result;
    std::size_t budget = maxIconSourceBytes;
    const unsigned count = group.u16(4);
    for (unsigned i = 0; i < count; ++i) {
        const std::uint64_t entry = groupHeaderSize + std::uint64_t{i} * groupEntrySize;
        if (!group.has(entry, groupEntrySize))
            break;
        const auto icon = iconsById.find(group.u16(entry + 12));
        if (icon == iconsById.end())
            continue;
        const auto data = tree.firstLanguageData(icon->second);
        if (!data || data->empty() || data->size() > budget)
            continue;
        budget -= data->size();
        result.images.push_back(imageFromDirectoryEntry(group, entry, *data));
    }
    if (result.images.empty())
        return std::nullopt;
    return result;
}

} // namespace corvella::readers
