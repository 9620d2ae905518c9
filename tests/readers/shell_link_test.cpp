/*
 * Checks that readShellShortcut turns a .lnk into a command made of the target, one blank and the
 * arguments. It does this with links built byte by byte and with links the system wrote. u16, u32
 * and utf16 produce little-endian fields. linkInfo, environmentBlock and the item helpers build
 * the parts, and makeLink joins them behind the 76-byte header, setting one flag bit for each part
 * present. The tests cover where the target comes from (LinkInfo, the item ID list, an environment
 * block or a relative path), how paths lacking .lnk are looked up, and inputs that must give an
 * empty result.
 */
#include "readers/shortcut_readers.h"
#include "support/temp_folder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

// Shell links built byte by byte after the shell link binary file format: a 76-byte header,
// a LinkInfo structure, counted UTF-16 strings and the extra data blocks.
namespace corvella::readers {
namespace {

using testing::TempFolder;

// Low byte first: 0x1234 gives the bytes 34 12.
std::string u16(std::uint16_t value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string u32(std::uint32_t value)
{
    return u16(static_cast<std::uint16_t>(value & 0xFFFF)) +
           u16(static_cast<std::uint16_t>(value >> 16));
}

// Two bytes per UTF-16 code unit and no terminator; counted strings and the long names add their
// own where needed.
std::string utf16(std::u16string_view text)
{
    std::string bytes;
    for (const char16_t c : text)
        bytes += u16(c);
    return bytes;
}

// Bits of the header's link flags. makeLink sets all but ForceNoLinkInfo from the parts given;
// only moreFlags adds ForceNoLinkInfo.
enum LinkFlag : std::uint32_t {
    HasTargetIdList = 0x01,
    HasLinkInfo = 0x02,
    HasRelativePath = 0x08,
    HasArguments = 0x20,
    IsUnicode = 0x80,
    ForceNoLinkInfo = 0x100,
    HasExpString = 0x200,
};

// ANSI texts are GBK bytes, as a link written on a Chinese system holds them.
struct LinkParts {
    // An empty localBasePath or netName means that part is absent; a LinkInfo is written when
    // either is set.
    std::string localBasePath{};
    std::string netName{};
    std::string commonPathSuffix{};
    std::optional<std::u16string> relativePath{};
    std::optional<std::u16string> arguments{};
    std::optional<std::u16string> environmentTarget{};
    std::optional<std::string> idList{}; // its items, without the terminating empty one
    // ORed into the header flags as given.
    std::uint32_t moreFlags = 0;
};

// The LinkInfo starts with a 0x1C-byte header of seven u32 fields: total size, header size, flags,
// then the offsets of the volume ID, local base path, network link and suffix, each from the
// LinkInfo's start. The parts follow in that order. With localBasePath C:\a.exe alone, the volume
// ID takes 17 bytes at 28, the path 9 bytes at 45 and the empty suffix 1 byte at 54, for a total
// of 55.
std::string linkInfo(const LinkParts& parts)
{
    constexpr std::uint32_t headerSize = 0x1C;
    std::string volumeId, localBasePath, networkLink;
    if (!parts.localBasePath.empty()) {
        // Its first field, 0x11, is its own length: four u32 and one byte make 17.
        volumeId = u32(0x11) + u32(3) + u32(0x1234ABCD) + u32(0x10) + std::string(1, '\0');
        localBasePath = parts.localBasePath + '\0';
    }
    if (!parts.netName.empty())
        networkLink = u32(static_cast<std::uint32_t>(0x14 + parts.netName.size() + 1)) + u32(0) +
                      u32(0x14) + u32(0) + u32(0) + parts.netName + '\0';
    const std::string suffix = parts.commonPathSuffix + '\0';

    const auto at = [&](std::size_t before) { return static_cast<std::uint32_t>(before); };
    // The volume ID and local base path are written together, so the volume ID's emptiness answers
    // for both; an absent part gets offset 0.
    const std::uint32_t volumeIdOffset = volumeId.empty() ? 0 : headerSize;
    const std::uint32_t localBasePathOffset =
        volumeId.empty() ? 0 : at(headerSize + volumeId.size());
    const std::uint32_t networkOffset =
        networkLink.empty() ? 0 : at(headerSize + volumeId.size() + localBasePath.size());
    const std::uint32_t suffixOffset =
        at(headerSize + volumeId.size() + localBasePath.size() + networkLink.size());
    // Bit 1 marks the volume ID and local path, bit 2 the network link.
    const std::uint32_t flags = (volumeId.empty() ? 0 : 1) | (networkLink.empty() ? 0 : 2);
    const std::string body = volumeId + localBasePath + networkLink + suffix;
    return u32(at(headerSize + body.size())) + u32(headerSize) + u32(flags) + u32(volumeIdOffset) +
           u32(localBasePathOffset) + u32(networkOffset) + u32(suffixOffset) + body;
}

// A fixed 260-byte ANSI field and a 520-byte UTF-16 one, both zero-padded. The ANSI copy keeps
// only each code unit's low byte, so it matches the target for ASCII text alone. The size 0x314 is
// 4 + 4 + 260 + 520 = 788.
std::string environmentBlock(std::u16string_view target)
{
    std::string ansi(260, '\0');
    std::string unicode(520, '\0');
    for (std::size_t i = 0; i < target.size(); ++i) {
        ansi[i] = static_cast<char>(target[i]);
        unicode.replace(2 * i, 2, u16(target[i]));
    }
    return u32(0x314) + u32(0xA0000001) + ansi + unicode;
}

std::string makeLink(const LinkParts& parts)
{
    // IsUnicode is always set, so every counted string is UTF-16.
    std::uint32_t flags = IsUnicode | parts.moreFlags;
    std::string idList, info, strings, extra;
    if (parts.idList) {
        flags |= HasTargetIdList;
        // The list's size field counts the items plus the 2-byte empty item that ends them: 45
        // bytes of items give 47.
        idList = u16(static_cast<std::uint16_t>(parts.idList->size() + 2)) + *parts.idList + u16(0);
    }
    if (!parts.localBasePath.empty() || !parts.netName.empty()) {
        flags |= HasLinkInfo;
        info = linkInfo(parts);
    }
    // The count is in characters, not bytes.
    const auto counted = [](std::u16string_view text) {
        return u16(static_cast<std::uint16_t>(text.size())) + utf16(text);
    };
    // The relative path goes before the arguments, the order these strings take in a link.
    if (parts.relativePath) {
        flags |= HasRelativePath;
        strings += counted(*parts.relativePath);
    }
    if (parts.arguments) {
        flags |= HasArguments;
        strings += counted(*parts.arguments);
    }
    if (parts.environmentTarget) {
        flags |= HasExpString;
        extra += environmentBlock(*parts.environmentTarget);
    }
    const std::string linkClsid("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46",
                                16);
    // Header size, class ID, flags, 0x20, three zero 8-byte fields, three u32 ending with 1, two
    // u16 and two u32 add up to 4 + 16 + 4 + 4 + 24 + 12 + 4 + 8 = 76 bytes, matching the 0x4C in
    // front.
    const std::string header = u32(0x4C) + linkClsid + u32(flags) + u32(0x20) +
                               std::string(24, '\0') + u32(0) + u32(0) + u32(1) + u16(0) + u16(0) +
                               u32(0) + u32(0);
    // The final zero u32 ends the extra data, with or without an environment block before it.
    return header + idList + info + strings + extra + u32(0);
}

// Item IDs as the shell writes them: a root folder by class, a drive, folders and files.
const std::string computer("\xE0\x4F\xD0\x20\xEA\x3A\x69\x10\xA2\xD8\x08\x00\x2B\x30\x30\x9D", 16);
const std::string controlPanel("\x20\x20\xEC\x21\xEA\x3A\x69\x10\xA2\xDD\x08\x00\x2B\x30\x30\x9D",
                               16);

// 20 bytes: the size field, two type bytes and the 16-byte class ID.
std::string rootItem(const std::string& clsid)
{
    return u16(0x14) + "\x1F\x50" + clsid;
}

std::string driveItem(const std::string& drive)
{
    // A type byte, the drive text and its terminator, zero-padded to 23 bytes; with the size field
    // that makes 25.
    std::string item = "\x2F" + drive + '\0';
    item.resize(23, '\0');
    return u16(25) + item;
}

std::string networkItem(const std::string& location)
{
    // The size is 2 for itself, plus 3 leading bytes, the location and 3 zero bytes.
    return u16(static_cast<std::uint16_t>(5 + location.size() + 3)) + "\xC3\x01\x81" + location +
           '\0' + '\0' + '\0';
}

// A folder (0x31) or file (0x32) entry: its short name, then, from extension version 3 on, the
// long name in a 0xBEEF0004 block whose offset the item's last two bytes give.
std::string fileItem(std::uint8_t type, const std::string& shortName, std::u16string_view longName,
                     std::uint16_t version, bool offsetAtEnd = true)
{
    // Fixed fields, then the short name as raw bytes with its terminator.
    std::string item = std::string(1, static_cast<char>(type)) + '\0' + u32(1234) + u32(0) +
                       u16(0x20) + shortName + '\0';
    // Padding to an even length keeps the extension block, and so its UTF-16 long name, at an even
    // offset.
    if (item.size() % 2)
        item += '\0';
    // Version 0 writes no block, so only the short name is there.
    if (version > 0) {
        std::string block = u16(version) + u32(0xBEEF0004) + u32(0) + u32(0) + u16(0x2E);
        if (version >= 7)
            block += u16(0) + std::string(8, '\x11') + std::string(8, '\0');
        block += u16(0); // no localized name
        if (version >= 9)
            block += u32(0);
        if (version >= 8)
            block += u32(0);
        block += utf16(longName) + u16(0);
        // at is the block's offset from the item's start, counting the item's own 2-byte size
        // field. For PROGRA~1 the item is 21 bytes, padded to 22, so at is 24.
        const auto at = static_cast<std::uint16_t>(2 + item.size());
        // With offsetAtEnd false the last two bytes are 0, so a reader must find the block without
        // them.
        block += u16(offsetAtEnd ? at : 0);
        item += u16(static_cast<std::uint16_t>(block.size() + 2)) + block;
    }
    // The item's size counts its own 2-byte field.
    return u16(static_cast<std::uint16_t>(item.size() + 2)) + item;
}

TEST(ShellLinkTest, TheItemIdListSpellsTheTargetWhenThereIsNoUsableLinkInfo)
{
    const std::string programFiles = fileItem(0x31, "PROGRA~1", u"Program Files", 9);
    const std::string app = fileItem(0x32, "APP~1.EXE", u"应用 程序.exe", 8);
    // A usable LinkInfo beats the item ID list, ForceNoLinkInfo makes the list win, and an
    // environment target beats the list. A special folder, or a drive item cut to 10 of its stated
    // 25 bytes, names nothing, leaving only the blank and the arguments.
    const struct {
        const char* what;
        LinkParts link;
        std::string command;
    } cases[] = {
        {"computer, drive, folders and file, long names",
         {.arguments = u"-x",
          .idList = rootItem(computer) + driveItem("C:\\") + programFiles + app},
         "C:\\Program Files\\应用 程序.exe -x"},
        {"a folder",
         {.idList = rootItem(computer) + driveItem("D:\\") + programFiles},
         "D:\\Program Files "},
        {"a drive", {.idList = rootItem(computer) + driveItem("E:\\")}, "E:\\ "},
        {"older systems: short names only",
         {.idList = rootItem(computer) + driveItem("C:\\") + fileItem(0x31, "TOOLS", u"", 0) +
                    fileItem(0x32, "\xB9\xA4\xBE\xDF.EXE", u"", 0)},
         "C:\\TOOLS\\工具.EXE "},
        {"Vista's extension block, found without the offset at the item's end",
         {.idList = rootItem(computer) + driveItem("C:\\") +
                    fileItem(0x32, "LONGNA~1.EXE", u"Long Name.exe", 7, false)},
         "C:\\Long Name.exe "},
        {"a network share",
         {.idList = networkItem("\\\\server\\share") + fileItem(0x32, "TOOL.EXE", u"tool.exe", 3)},
         "\\\\server\\share\\tool.exe "},
        {"a special place names no file", {.idList = rootItem(controlPanel)}, " "},
        {"LinkInfo first",
         {.localBasePath = "C:\\a.exe", .idList = rootItem(computer) + driveItem("D:\\")},
         "C:\\a.exe "},
        {"a LinkInfo the link says to ignore",
         {.localBasePath = "C:\\a.exe",
          .idList = rootItem(computer) + driveItem("D:\\"),
          .moreFlags = ForceNoLinkInfo},
         "D:\\ "},
        {"an environment target before the item ID list",
         {.environmentTarget = u"%SystemRoot%\\notepad.exe",
          .idList = rootItem(computer) + driveItem("C:\\")},
         "%SystemRoot%\\notepad.exe "},
        {"an item cut short names nothing",
         {.arguments = u"-x", .idList = rootItem(computer) + driveItem("C:\\").substr(0, 10)},
         " -x"},
    };
    // Every case overwrites the same case.lnk.
    const TempFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder.write("case.lnk", makeLink(c.link));
        EXPECT_EQ(readShellShortcut(path).command, c.command) << c.what;
    }
}

// Links that the system's own IShellLinkW wrote, with what it reads back from each: see
// links/make_fixtures.sh.
TEST(ShellLinkTest, ReadsLinksAsTheShellThatWroteThemDoes)
{
    // linkFixtures is the fixture folder. expected.txt holds one file name, a tab and the command
    // per line, as write_links.exe prints them.
    std::ifstream expected(std::string(linkFixtures) + "/expected.txt");
    ASSERT_TRUE(expected) << linkFixtures;
    std::string line;
    int links = 0;
    while (std::getline(expected, line)) {
        const auto tab = line.find('\t');
        // A line without a tab fails at once rather than being compared against a wrong path.
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string file = std::string(linkFixtures) + "/" + line.substr(0, tab);
        EXPECT_EQ(readShellShortcut(file).command, line.substr(tab + 1)) << file;
        ++links;
    }
    // Without this check, an empty expected.txt would pass without reading any link.
    EXPECT_GT(links, 0);
}

TEST(ShellLinkTest, CommandIsTargetBlankArguments)
{
    // The blank joins target and arguments even when one is empty. A network name is preferred to
    // a local base path, and a base path and common suffix are concatenated.
    const struct {
        const char* what;
        LinkParts link;
        std::string command;
    } cases[] = {
        {"local path without arguments keeps the blank",
         {.localBasePath = "C:\\Program Files\\App\\app.exe"},
         "C:\\Program Files\\App\\app.exe "},
        {"local path with arguments",
         {.localBasePath = "C:\\Apps\\foo.exe", .arguments = u"-q \"D:\\My Data\\x.cfg\""},
         "C:\\Apps\\foo.exe -q \"D:\\My Data\\x.cfg\""},
        {"base path and suffix joined",
         {.localBasePath = "C:\\Apps\\", .commonPathSuffix = "foo.exe"},
         "C:\\Apps\\foo.exe "},
        {"network path before the local one",
         {.localBasePath = "Z:\\",
          .netName = "\\\\server\\share",
          .commonPathSuffix = "tool.exe",
          .arguments = u"/S"},
         "\\\\server\\share\\tool.exe /S"},
        {"GBK path", {.localBasePath = "C:\\\xB9\xA4\xBE\xDF\\a.exe"}, "C:\\工具\\a.exe "},
        {"Unicode arguments",
         {.localBasePath = "C:\\a.exe", .arguments = u"打开 文件"},
         "C:\\a.exe 打开 文件"},
        {"environment location as written",
         {.environmentTarget = u"%ProgramFiles%\\App\\app.exe"},
         "%ProgramFiles%\\App\\app.exe "},
        {"no target known: the blank and the arguments", {.arguments = u"--x"}, " --x"},
    };
    const TempFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder.write("case.lnk", makeLink(c.link));
        EXPECT_EQ(readShellShortcut(path).command, c.command) << c.what;
    }
}

// A LinkInfo whose local base path and suffix start at its very end, in place of the link's own:
// no text fits there.
std::string withPathAtInfoEnd(std::string link)
{
    // The same 17-byte volume ID that linkInfo writes. end = 0x1C + 17 = 45 is both the LinkInfo's
    // total size and where the local base path and suffix are said to start.
    const std::string volumeId =
        u32(0x11) + u32(3) + u32(0x1234ABCD) + u32(0x10) + std::string(1, '\0');
    const auto end = static_cast<std::uint32_t>(0x1C + volumeId.size());
    const std::string info =
        u32(end) + u32(0x1C) + u32(1) + u32(0x1C) + u32(end) + u32(0) + u32(end) + volumeId;
    // makeLink without an item ID list puts the LinkInfo straight after the 76-byte header. Its
    // size field's two low bytes suffice for a LinkInfo this small.
    const std::size_t linkInfoSize = static_cast<unsigned char>(link[76]) |
                                     std::size_t{static_cast<unsigned char>(link[77])} << 8;
    // The header flags still announce a LinkInfo and arguments.
    return link.replace(76, linkInfoSize, info);
}

TEST(ShellLinkTest, APathStartingAtTheEndOfItsLinkInfoIsLeftOut)
{
    const TempFolder folder;
    const std::string path = folder.write(
        "odd.lnk", withPathAtInfoEnd(makeLink({.localBasePath = "C:\\a.exe", .arguments = u"-x"})));

    // No path text, but the arguments still follow the blank.
    EXPECT_EQ(readShellShortcut(path).command, " -x");
}

TEST(ShellLinkTest, RelativePathIsTakenFromTheLinksFolder)
{
    const TempFolder folder;
    std::filesystem::create_directory(folder.path() / "links");
    // ..\Apps\app.exe in links/App.lnk resolves against the links folder, giving Apps/app.exe in
    // the temporary folder.
    const std::string path =
        folder.write("links/App.lnk", makeLink({.relativePath = u"..\\Apps\\app.exe"}));

    // The link's own "..\\" path comes back in the system's separators.
    const auto app = std::filesystem::path(folder.file("Apps/app.exe")).make_preferred();
    EXPECT_EQ(readShellShortcut(path).command, app.string() + " ");
}

TEST(ShellLinkTest, LnkIsAppendedOnlyWhenThePathLacksIt)
{
    const TempFolder folder;
    const std::string link = makeLink({.localBasePath = "C:\\a.exe"});
    folder.write("Short.lnk", link);
    folder.write("Upper.LNK", link);

    // Short is read as Short.lnk. Upper.LNK already ends in the extension, whatever its case, so
    // nothing is added.
    EXPECT_EQ(readShellShortcut(folder.file("Short")).command, "C:\\a.exe ");
    EXPECT_EQ(readShellShortcut(folder.file("Upper.LNK")).command, "C:\\a.exe ");
    // Where names differ by case alone, "Upper" is not "Upper.LNK"; where they do not, it is.
    const bool namesHoldCase = !std::filesystem::exists(folder.file("UPPER.lnk"));
    EXPECT_EQ(readShellShortcut(folder.file("Upper")).command, namesHoldCase ? "" : "C:\\a.exe ");
}

TEST(ShellLinkTest, UnreadableLinkGivesAnEmptyCommand)
{
    const std::string link = makeLink({.localBasePath = "C:\\a.exe", .arguments = u"-x"});
    std::string oversized = link;
    // One byte over a mebibyte.
    oversized.resize(1024 * 1024 + 1, '\0');
    std::string otherClass = link;
    // Byte 4 is the class ID's first byte, right after the 4-byte header size.
    otherClass[4] = '\x02';
    // Sizes far beyond the file, which the library would set memory aside for before reading.
    std::string lyingInfo = link;
    // Offset 76 is the LinkInfo's size field, as no item ID list comes before it.
    lyingInfo.replace(76, 4, u32(0xF7C6A4B8));
    std::string lyingBlock = makeLink({.localBasePath = "C:\\a.exe", .environmentTarget = u"x"});
    // The four bytes before the 0xA0000001 field hold the block's 0x314 size, replaced here by a
    // size far past the file's end.
    lyingBlock.replace(lyingBlock.find(u32(0xA0000001)) - 4, 4, u32(0xFFFFFFF0));

    const TempFolder folder;
    // A folder named folder.lnk, so the path exists but is not a file.
    std::filesystem::create_directory(folder.path() / "folder.lnk");
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing", folder.file("missing.lnk")},
        {"a folder", folder.file("folder.lnk")},
        {"empty", folder.write("empty.lnk", "")},
        {"header only", folder.write("header.lnk", link.substr(0, 76))},
        {"cut inside the link info", folder.write("cut.lnk", link.substr(0, 100))},
        {"another class", folder.write("class.lnk", otherClass)},
        {"text", folder.write("text.lnk", "[InternetShortcut]\r\nURL=http://a.example/\r\n")},
        {"over a mebibyte", folder.write("huge.lnk", oversized)},
        {"link info larger than the file", folder.write("info.lnk", lyingInfo)},
        {"extra data larger than the file", folder.write("block.lnk", lyingBlock)},
    };
    // Each failure must leave name and iconSource empty as well as the command.
    for (const auto& c : cases) {
        const ShortcutInfo info = readShellShortcut(c.path);
        EXPECT_EQ(info.command, "") << c.what;
        EXPECT_FALSE(info.name) << c.what;
        EXPECT_FALSE(info.iconSource) << c.what;
    }
}

} // namespace
} // namespace corvella::readers
