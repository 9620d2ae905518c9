#include "readers/shell_link.h"

#include "common/ascii_case.h"
#include "common/file_paths.h"
#include "common/gbk.h"
#include "readers/byte_view.h"
#include "readers/file_bytes.h"
#include "readers/shortcut_readers.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <vector>

// Our own reader of the shell link format. The packaged library turns no item ID list into a
// path (links to folders and special places, and those some installers write, hold nothing
// else) and refuses some links that the shell reads; this one follows what the shell does.

namespace corvella::readers {

namespace {

constexpr std::size_t maxShortcutBytes = 1024 * 1024;
constexpr std::uint32_t headerSize = 0x4C;
constexpr std::string_view
    linkClass("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);
// My Computer, {20D04FE0-3AEA-1069-A2D8-08002B30309D}, as stored.
constexpr std::string_view
    computerClass("\xE0\x4F\xD0\x20\xEA\x3A\x69\x10\xA2\xD8\x08\x00\x2B\x30\x30\x9D", 16);
// My Network Places, {208D2C60-3AEA-1069-A2D7-08002B30309D}.
constexpr std::string_view
    networkClass("\x60\x2C\x8D\x20\xEA\x3A\x69\x10\xA2\xD7\x08\x00\x2B\x30\x30\x9D", 16);

enum LinkFlag : std::uint32_t {
    hasTargetIdList = 0x01,
    hasLinkInfo = 0x02,
    hasName = 0x04,
    hasRelativePath = 0x08,
    hasWorkingDirectory = 0x10,
    hasArguments = 0x20,
    hasIconLocation = 0x40,
    isUnicode = 0x80,
    forceNoLinkInfo = 0x100,
};

constexpr std::uint32_t environmentBlock = 0xA0000001;
constexpr std::uint32_t fileEntryExtension = 0xBEEF0004;

std::string fromUtf16(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// A zero-terminated text at `at`, not beyond `end`: ANSI (GBK) or UTF-16. Nothing when no
// terminator comes before `end`.
std::optional<std::string> ansiAt(const ByteView& bytes, std::uint64_t at, std::uint64_t end)
{
    std::string text;
    for (; at < end && bytes.has(at, 1); ++at) {
        const auto c = static_cast<char>(bytes.u8(at));
        if (c == '\0')
            return common::gbkToUtf8(text);
        text += c;
    }
    return std::nullopt;
}

std::optional<std::string> utf16At(const ByteView& bytes, std::uint64_t at, std::uint64_t end)
{
    std::u16string text;
    for (; at + 2 <= end && bytes.has(at, 2); at += 2) {
        const char16_t c = bytes.u16(at);
        if (c == 0)
            return fromUtf16(text);
        text += c;
    }
    return std::nullopt;
}

// Windows joins a base and a suffix without doubling the separator.
std::string joined(std::string base, const std::string& rest)
{
    if (rest.empty())
        return base;
    if (!base.empty() && base.back() != '\\')
        base += '\\';
    return base + rest;
}

// ---- item ID list -----------------------------------------------------------------------

// Where a file entry's extension block starts: the item's last two bytes say so, and systems
// that leave them out put it right after the short name, on an even offset.
std::optional<std::uint64_t> extensionBlockAt(const ByteView& item)
{
    const std::uint64_t size = item.size();
    const auto isBlock = [&](std::uint64_t at) {
        return at >= 14 && item.has(at, 8) && item.u32(at + 4) == fileEntryExtension &&
               item.u16(at) >= 8 && item.has(at, item.u16(at));
    };
    if (const std::uint16_t said = item.u16(size - 2); isBlock(said))
        return said;
    for (std::uint64_t at = 14; at + 8 <= size; at += 2)
        if (isBlock(at))
            return at;
    return std::nullopt;
}

// The long name in a file entry's extension block, which older systems did not write.
std::optional<std::string> longNameOf(const ByteView& item)
{
    const auto blockAt = extensionBlockAt(item);
    if (!blockAt)
        return std::nullopt;
    const std::uint16_t blockSize = item.u16(*blockAt);
    const std::uint16_t version = item.u16(*blockAt + 2);
    if (version < 3)
        return std::nullopt;
    std::uint64_t nameAt = *blockAt + 20; // after the times and the localized name's size
    if (version >= 7)
        nameAt = *blockAt + 38; // a file reference and its padding come first
    if (version >= 8)
        nameAt += 4;
    if (version >= 9)
        nameAt += 4;
    auto name = utf16At(item, nameAt, *blockAt + blockSize);
    if (!name || name->empty())
        return std::nullopt;
    return name;
}

bool isNetworkPlace(std::uint8_t type)
{
    return (type & 0x70) == 0x40;
}

// One item's part of the path; nothing for items that name no file system place.
std::optional<std::string> itemPart(const ByteView& item, bool first)
{
    const std::uint8_t type = item.u8(2);
    if (type == 0x1F) { // a root folder: only the computer and the network lead to files
        const auto root = item.slice(4, 16);
        if (root == computerClass || root == networkClass)
            return std::string();
        return std::nullopt;
    }
    if (type >= 0x20 && type <= 0x2F) // a drive: "C:\"
        return ansiAt(item, 3, item.size());
    if (isNetworkPlace(type)) // a network place, written whole: "\\server\share"
        return ansiAt(item, 5, item.size());
    if (type >= 0x30 && type <= 0x3F && !first) {
        if (auto name = longNameOf(item))
            return name;
        // The short name, ANSI or (when the item says so) UTF-16.
        return type & 0x04 ? utf16At(item, 14, item.size()) : ansiAt(item, 14, item.size());
    }
    return std::nullopt;
}

} // namespace

std::string itemIdListPath(std::string_view idList)
{
    const ByteView list(idList);
    std::string path;
    bool first = true;
    for (std::uint64_t at = 0; list.has(at, 2);) {
        const std::uint16_t size = list.u16(at);
        if (size == 0)
            return path;
        if (size < 3 || !list.has(at, size))
            return {};
        const auto part = itemPart(ByteView(*list.slice(at, size)), first);
        if (!part)
            return {};
        const bool whole = first || isNetworkPlace(ByteView(*list.slice(at, size)).u8(2));
        path = whole ? *part : joined(path, *part);
        first = false;
        at += size;
    }
    return {}; // no terminating empty item
}

namespace {

// ---- LinkInfo ---------------------------------------------------------------------------

struct Locations {
    std::string network;
    std::string local;
};

// The suffix and the paths, Unicode forms where the LinkInfo holds them. A path that does not
// fit leaves its location empty, as the shell then finds no usable LinkInfo.
Locations readLinkInfo(const ByteView& info)
{
    const std::uint64_t end = info.size();
    const std::uint32_t infoHeader = info.u32(4);
    const std::uint32_t flags = info.u32(8);
    const bool unicode = infoHeader >= 0x24;
    const auto text = [&](std::uint32_t ansiOffset, std::uint32_t unicodeOffset) {
        if (unicode && unicodeOffset)
            return utf16At(info, unicodeOffset, end);
        return ansiOffset ? ansiAt(info, ansiOffset, end) : std::nullopt;
    };
    const auto suffix = text(info.u32(24), unicode ? info.u32(32) : 0).value_or(std::string());

    Locations locations;
    if (flags & 0x1) {
        if (auto base = text(info.u32(16), unicode ? info.u32(28) : 0))
            locations.local = joined(*base, suffix);
    }
    if (flags & 0x2) {
        const std::uint32_t at = info.u32(20);
        const std::uint32_t size = info.u32(at);
        if (at && size >= 0x14 && info.has(at, size)) {
            const ByteView network(*info.slice(at, size));
            const std::uint32_t nameAt = network.u32(8);
            const std::uint32_t unicodeAt = nameAt > 0x14 ? network.u32(20) : 0;
            auto name =
                unicodeAt ? utf16At(network, unicodeAt, size) : ansiAt(network, nameAt, size);
            if (name && !name->empty())
                locations.network = joined(*name, suffix);
        }
    }
    return locations;
}

// An environment-variable target, the Unicode form first.
std::string environmentTarget(const ByteView& block)
{
    if (block.size() < 0x314)
        return {};
    if (auto unicode = utf16At(block, 268, 0x314); unicode && !unicode->empty())
        return *unicode;
    return ansiAt(block, 8, 268).value_or(std::string());
}

} // namespace

std::optional<ShellLink> parseShellLink(std::string_view bytes)
{
    const ByteView link(bytes);
    if (!link.has(0, headerSize) || link.u32(0) != headerSize || link.slice(4, 16) != linkClass)
        return std::nullopt;
    const std::uint32_t flags = link.u32(20);
    std::uint64_t at = headerSize;

    std::string idListPath;
    if (flags & hasTargetIdList) {
        const std::uint16_t size = link.u16(at);
        if (!link.has(at + 2, size))
            return std::nullopt;
        idListPath = itemIdListPath(*link.slice(at + 2, size));
        at += 2 + std::uint64_t{size};
    }

    Locations locations;
    if (flags & hasLinkInfo) {
        const std::uint32_t size = link.u32(at);
        if (size < 4 || !link.has(at, size))
            return std::nullopt;
        if (!(flags & forceNoLinkInfo))
            locations = readLinkInfo(ByteView(*link.slice(at, size)));
        at += size;
    }

    ShellLink result;
    result.iconIndex = link.i32(56);
    const std::uint64_t characterSize = flags & isUnicode ? 2 : 1;
    for (const LinkFlag text :
         {hasName, hasRelativePath, hasWorkingDirectory, hasArguments, hasIconLocation}) {
        if (!(flags & text))
            continue;
        const std::uint64_t length = characterSize * link.u16(at);
        const auto chars = link.slice(at + 2, length);
        if (!link.has(at, 2) || !chars)
            return std::nullopt;
        std::string value;
        if (characterSize == 2) {
            std::u16string wide;
            const ByteView units(*chars);
            for (std::uint64_t i = 0; i < length; i += 2)
                wide += static_cast<char16_t>(units.u16(i));
            value = fromUtf16(wide);
        } else {
            value = common::gbkToUtf8(*chars);
        }
        // Some writers count a terminating zero; the shell's texts end there.
        value.resize(std::min(value.size(), value.find('\0')));
        if (text == hasRelativePath)
            result.relativePath = std::move(value);
        else if (text == hasWorkingDirectory)
            result.workingDirectory = std::move(value);
        else if (text == hasArguments)
            result.arguments = std::move(value);
        else if (text == hasIconLocation)
            result.iconLocation = std::move(value);
        at += 2 + length;
    }

    // Extra data blocks follow up to one with a size below 4, the terminal block.
    std::string environment;
    while (link.has(at, 4) && link.u32(at) >= 4) {
        const std::uint32_t size = link.u32(at);
        if (!link.has(at, size))
            return std::nullopt;
        if (size >= 8 && link.u32(at + 4) == environmentBlock)
            environment = environmentTarget(ByteView(*link.slice(at, size)));
        at += size;
    }

    for (const std::string* target :
         {&locations.network, &locations.local, &environment, &idListPath}) {
        if (!target->empty()) {
            result.target = *target;
            break;
        }
    }
    return result;
}

namespace {

// A relative path in a link is relative to the folder of the link file itself.
std::string resolvedAgainstLink(std::string relative, const std::string& linkPath)
{
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::filesystem::path folder = common::pathFromUtf8(linkPath).parent_path();
    return common::utf8OfPath((folder / common::pathFromUtf8(relative)).lexically_normal());
}

} // namespace

std::optional<platform::ShellLinkFields> FileShellLinkReader::read(const std::string& linkPath)
{
    const auto bytes = readWholeFile(linkPath, maxShortcutBytes);
    if (!bytes)
        return std::nullopt;
    auto link = parseShellLink(*bytes);
    if (!link)
        return std::nullopt;
    if (link->target.empty() && !link->relativePath.empty())
        link->target = resolvedAgainstLink(link->relativePath, linkPath);
    return platform::ShellLinkFields{.target = std::move(link->target),
                                     .arguments = std::move(link->arguments),
                                     .workingFolder = std::move(link->workingDirectory),
                                     .iconPath = std::move(link->iconLocation),
                                     .iconIndex = link->iconIndex};
}

ShortcutInfo readShellShortcut(const std::string& path)
{
    FileShellLinkReader links;
    return readShellShortcut(path, links);
}

ShortcutInfo readShellShortcut(const std::string& path, platform::ShellLinkReader& links)
{
    const std::string linkPath =
        common::asciiLowered(path).find(".lnk") == std::string::npos ? path + ".lnk" : path;
    const auto link = links.read(linkPath);
    if (!link)
        return {};
    return {.command = link->target + ' ' + link->arguments};
}

} // namespace corvella::readers
