// Writes the starting corpus of every fuzz target: each a few well-formed inputs built by the
// same fixture builders the tests use, so the fuzzer starts from real structure and mutates
// outwards. Usage: write_fuzz_seeds <folder>; one subfolder per target.
#include "common/gbk.h"
#include "readers/icon_fixtures.h"
#include "support/zip_fixture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace corvella;
using Seeds = std::vector<std::string>;
using common::utf8ToGbk;

// A string as FuzzedDataProvider::ConsumeRandomLengthString reads it back: backslashes
// doubled, ended by a backslash and one other byte.
std::string field(const std::string& text)
{
    // For the three bytes a\b the loop gives a\\b and the return adds \; so the reader takes back
    // a\b and stops there; without the doubling, a lone backslash followed by another byte would
    // end the field early.
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '\\')
            out += '\\';
    }
    return out + "\\;";
}

// Writes the low `bytes` bytes of value, lowest first: le(0x1C, 4) is 1C 00 00 00 and le(2, 2) is
// 02 00; higher bytes are dropped.
std::string le(std::uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string dib(int size, int bitCount)
{
    const std::vector<QRgb> palette = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0)};
    const bool indexed = bitCount <= 8;
    // Palette indices for the indexed depths, colours (with alpha at 32 bits) for the others.
    const std::uint32_t step = indexed ? 1u : 0x807F3F1Fu;
    // The pixel value cycles through (x + y) % 3. At 8 bits or fewer it is 0, 1 or 2, used with
    // the three-colour palette; above that it is 0, step or 2 * step, the last wrapping in 32 bits
    // to 0x00FE7E3E. The second lambda holds only in column 0.
    return testing::makeDib(
        size, bitCount, [step](int x, int y) { return std::uint32_t((x + y) % 3) * step; },
        [](int x, int) { return x == 0; }, indexed ? palette : std::vector<QRgb>{});
}

Seeds icoSeeds()
{
    // One single-image file, one with three images of different sizes and depths, and one holding
    // a DIB beside a PNG-coded image.
    return {
        testing::makeIco({{16, 4, dib(16, 4)}}),
        testing::makeIco({{16, 1, dib(16, 1)}, {32, 8, dib(32, 8)}, {24, 24, dib(24, 24)}}),
        testing::makeIco({{32, 32, dib(32, 32)}, {0, 32, testing::makePng(4, 4, Qt::blue)}}),
    };
}

Seeds peSeeds()
{
    using testing::PeResource;
    const std::string small = dib(16, 8);
    const std::string large = dib(32, 32);
    // Each directory entry carries the byte size of its DIB and the id it is stored under below, 1
    // and 2, so the group points at the two type-3 resources.
    const std::string group = testing::makeGroupIconDirectory(
        {{16, 8, std::uint32_t(small.size()), 1}, {32, 32, std::uint32_t(large.size()), 2}});
    // Types 3 and 14 are the PE resource types for an icon image and an icon group; the group is
    // stored twice, under a name and under id 7, so both ways of naming a group are seeded.
    const std::string section = testing::makeResourceSection({
        {.type = 3, .id = 1, .data = small},
        {.type = 3, .id = 2, .data = large},
        {.type = 14, .id = 0, .name = u"MAINICON", .data = group},
        {.type = 14, .id = 7, .data = group},
    });
    // A code section besides the resources: its bytes are what a compact copy leaves out.
    std::string twoSections = testing::makePe(section, false);
    // Section headers are 40 bytes each, so the second one starts 40 bytes after the first.
    const std::size_t code = testing::peLayout(false).section + 40;
    // The two-byte field at 0x46 becomes 2, the section count that makes a reader take in the
    // header written next.
    twoSections.replace(0x46, 2, le(2, 2));
    // Only the first 24 of the header's 40 bytes are written: the name .text padded to 8 bytes, a
    // virtual size and address, a raw size of 0x200 and a raw offset of 0.
    twoSections.replace(code, 24,
                        std::string(".text\0\0\0", 8) + le(0x200, 4) + le(0x100000, 4) +
                            le(0x200, 4) + le(0, 4));
    // One copy built with each setting of makePe's flag, then the one with the code section.
    return {testing::makePe(section, false), testing::makePe(section, true), twoSections};
}

// A shell link with a LinkInfo local path and, when given, arguments: the parts the launcher
// reads. Texts are ANSI (GBK) in LinkInfo and UTF-16 in the string data.
std::string shellLink(const std::string& gbkPath, const std::u16string& arguments)
{
    // The VolumeID's size 0x11 is 17: four 4-byte fields and the one NUL byte, which the label
    // offset 0x10 points at, so the label is empty.
    const std::string volumeId = le(0x11, 4) + le(3, 4) + le(0x1234ABCD, 4) + le(0x10, 4) + '\0';
    // The path ends in a NUL, and the second NUL is an empty common path suffix.
    const std::string body = volumeId + gbkPath + '\0' + '\0';
    constexpr std::uint32_t infoHeader = 0x1C;
    const auto localPathAt = std::uint32_t(infoHeader + volumeId.size());
    const auto suffixAt = std::uint32_t(localPathAt + gbkPath.size() + 1);
    // The LinkInfo header is 0x1C = 28 bytes, seven 4-byte fields, with the VolumeID right after
    // it. For C:\a.exe (8 bytes) the local path starts at 28 + 17 = 45, the suffix at 45 + 9 = 54,
    // and the whole LinkInfo is 28 + 27 = 55 bytes.
    const std::string info = le(std::uint32_t(infoHeader + body.size()), 4) + le(infoHeader, 4) +
                             le(1, 4) + le(infoHeader, 4) + le(localPathAt, 4) + le(0, 4) +
                             le(suffixAt, 4) + body;
    std::string strings;
    std::uint32_t flags = 0x80 | 0x02; // Unicode strings, LinkInfo
    if (!arguments.empty()) {
        // 0x20 marks that arguments follow, stored as a 2-byte count of UTF-16 code units and then
        // the units, with no terminator.
        flags |= 0x20;
        strings += le(std::uint32_t(arguments.size()), 2);
        for (const char16_t c : arguments)
            strings += le(c, 2);
    }
    const std::string linkClsid("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46",
                                16);
    // The header is 0x4C = 76 bytes: size, 16-byte class id, flags, attributes, three 8-byte
    // times, file size, icon index, show command 1, hot key and three reserved fields. So the
    // LinkInfo starts at offset 0x4C.
    const std::string header = le(0x4C, 4) + linkClsid + le(flags, 4) + le(0x20, 4) +
                               std::string(24, '\0') + le(0, 4) + le(0, 4) + le(1, 4) + le(0, 2) +
                               le(0, 2) + le(0, 4) + le(0, 4);
    // A four-byte zero ends the extra data after the string data.
    return header + info + strings + le(0, 4);
}

// A link that names its target by an item ID list alone: computer, drive C:, a folder and a
// file, each entry with its long name in a 0xBEEF0004 extension block of version 9.
std::string itemIdListLink()
{
    const std::string computer("\xE0\x4F\xD0\x20\xEA\x3A\x69\x10\xA2\xD8\x08\x00\x2B\x30\x30\x9D",
                               16);
    const auto entry = [](char type, const std::string& shortName, const std::u16string& longName) {
        // Type byte, a zero, 4-byte size, 4-byte date and time, 2-byte attributes and the
        // NUL-terminated short name: for PROGRA~1 that is 21 bytes, padded to 22 so the block
        // starts at an even offset.
        std::string item =
            std::string(1, type) + '\0' + le(0, 4) + le(0, 4) + le(0x10, 2) + shortName + '\0';
        if (item.size() % 2)
            item += '\0';
        std::string block = le(9, 2) + le(0xBEEF0004, 4) + le(0, 4) + le(0, 4) + le(0x2E, 2) +
                            le(0, 2) + std::string(16, '\0') + le(0, 2) + le(0, 4) + le(0, 4);
        for (const char16_t c : longName)
            block += le(c, 2);
        // The block closes with its offset from the item's start, counting the item's own 2-byte
        // size: 24 for PROGRA~1.
        block += le(0, 2) + le(std::uint32_t(2 + item.size()), 2);
        // Each size field counts its own two bytes: the block's size leads the block, and the
        // item's size leads the item.
        item += le(std::uint32_t(block.size() + 2), 2) + block;
        return le(std::uint32_t(item.size() + 2), 2) + item;
    };
    // The literal is split so that \x2F ends before C; written as one, the hex escape would
    // swallow the C.
    std::string drive = "\x2F"
                        "C:\\" +
                        std::string(20, '\0');
    // The first item is 0x14 = 20 bytes: its size, two type bytes and the 16-byte id. The drive
    // item is 25 bytes: its size and 23 bytes. A two-byte zero ends the list.
    const std::string items = le(0x14, 2) + "\x1F\x50" + computer + le(25, 2) +
                              drive.substr(0, 23) + entry('\x31', "PROGRA~1", u"Program Files") +
                              entry('\x32', "APP~1.EXE", u"应用程序.exe") + le(0, 2);
    const std::string linkClsid("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46",
                                16);
    // Flags 0x81 mean Unicode strings and an item ID list, with no LinkInfo.
    const std::string header = le(0x4C, 4) + linkClsid + le(0x81, 4) + le(0x20, 4) +
                               std::string(24, '\0') + le(0, 4) + le(0, 4) + le(1, 4) + le(0, 2) +
                               le(0, 2) + le(0, 4) + le(0, 4);
    // The item ID list is preceded by its total size in two bytes.
    return header + le(std::uint32_t(items.size()), 2) + items + le(0, 4);
}

Seeds shellLinkSeeds()
{
    // Found by fuzzing: a LinkInfo claiming nearly 4 GiB made the library we used before ask
    // for that much memory.
    std::string lyingInfo = shellLink("C:\\a.exe", u"");
    // The four bytes at 0x4C are the LinkInfo's own size field, the first after the 76-byte
    // header.
    lyingInfo.replace(0x4C, 4, le(0xF7C6A4B8, 4));
    // Found by fuzzing: a local path starting at the very end of the LinkInfo, which the
    // library we used before counted as SIZE_MAX bytes of text.
    const std::string volumeId = le(0x11, 4) + le(3, 4) + le(0x1234ABCD, 4) + le(0x10, 4) + '\0';
    // end is 28 + 17 = 45, the length of a LinkInfo holding only its header and VolumeID.
    const auto end = std::uint32_t(0x1C + volumeId.size());
    std::string pathAtInfoEnd = shellLink("C:\\a.exe", u"-x");
    // The byte at 0x4C is the low byte of the old LinkInfo size, 55 here and below 256, so the
    // whole old LinkInfo is swapped for a 45-byte one whose local path and suffix offsets both
    // point at its end.
    pathAtInfoEnd.replace(0x4C, std::uint8_t(pathAtInfoEnd[0x4C]),
                          le(end, 4) + le(0x1C, 4) + le(1, 4) + le(0x1C, 4) + le(end, 4) +
                              le(0, 4) + le(end, 4) + volumeId);
    return {shellLink("C:\\Windows\\notepad.exe", u""),
            shellLink(utf8ToGbk("D:\\工具\\编辑器.exe"), u"-n \"a b.txt\""), lyingInfo,
            pathAtInfoEnd, itemIdListLink()};
}

Seeds internetShortcutSeeds()
{
    // An ASCII file with CRLF lines, a GBK one with a non-ASCII host and path, and one where
    // another section comes before [InternetShortcut] and the URL is a file URL.
    return {"[InternetShortcut]\r\nURL=https://www.debian.org/\r\nIconIndex=0\r\n",
            utf8ToGbk("[InternetShortcut]\r\nURL=http://例子.example/页面\r\n"),
            "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n[InternetShortcut]\r\n"
            "IDList=\r\nURL=file:///home/a%20b/\r\n"};
}

Seeds desktopEntrySeeds()
{
    // Each seed starts with a locale field for the target to consume, then the file. The second
    // adds a byte-order mark, CRLF lines, blanks around key and value, a locale with a modifier,
    // escaped and quoted field codes and an action group.
    return {field("zh_CN.UTF-8") + "[Desktop Entry]\nType=Application\nName=Editor\n"
                                   "Name[zh_CN]=编辑器\nExec=editor %F --new\\swindow\n"
                                   "Icon=accessories-text-editor\n",
            field("de_DE@euro") + "\xEF\xBB\xBF# comment\r\n[Desktop Entry]\r\n Name = Rechner \r\n"
                                  "Name[de@euro]=Taschenrechner\r\nExec=calc %% \"%u\"\r\n"
                                  "[Desktop Action New]\r\nExec=calc --new\r\n",
            field("C") + "[Desktop Entry]\nType=Link\nURL=https://example.org/\nIcon=/x/y.png\n"};
}

Seeds updateIniSeeds()
{
    const std::string file = utf8ToGbk("; note\r\n[程序]\r\n程序名称=Corvella\r\n\r\n[版本]\r\n"
                                       "版本号=1.0.0.6\r\n");
    // Fields come in the order the update_ini target consumes them: section, key, value, other
    // section, other key, then the file in GBK. In the second seed the other section and key
    // differ only in case, so the target skips its leave-alone check; the third file lacks a final
    // newline.
    return {field("程序") + field("程序名称") + field("新.exe") + field("版本") + field("版本号") +
                file,
            field("A") + field("k") + field("v w") + field("a") + field("K") +
                "[A]\nk = old \nother=1\n[a]\nk=2\n",
            field("new") + field("key") + field("value") + field("B") + field("x") + "[B]\nx=1"};
}

Seeds manifestSeeds()
{
    // The first field is an element path and the second an attribute name, with the XML following
    // in GBK; the second seed adds a comment, an empty element, single quotes and CDATA.
    const std::string path = field("最新版本/版本信息");
    return {
        path + field("版本号") +
            utf8ToGbk(R"(<?xml version="1.0" encoding="gb2312"?><最新版本>)"
                      R"(<版本信息 版本号="1.0.0.7" 升级说明="修正 &lt;错误&gt; &quote;x&quote;" )"
                      R"(下载地址="http://a.example/p.zip?x=1&amp;y=2" 包大小="1234" )"
                      R"(校验码="00ff" 签名="abcd"/></最新版本>)"),
        path + field("下载地址") +
            utf8ToGbk("<最新版本><!-- c --><组/><版本信息 下载地址='x'><![CDATA[y]]>"
                      "</版本信息></最新版本>")};
}

Seeds timePageSeeds()
{
    // The first page writes a date before the marker text as well as after it. The second is cut
    // off mid-script, with nested document.write calls and all three time variables on one line.
    return {utf8ToGbk("<html><body><script>document.write('1999年1月1日');</script><p>"
                      "服务器时间:</p>\n<script>\ndocument.write('<font color=red>');\n"
                      "document.write('2010年4月15日');\ndocument.write('</font>');\n"
                      "document.write('&nbsp;');\ndocument.write('<span id=clock></span>');\n"
                      "var hrs = 13;\nvar min = 50;\nvar sec = 18;\n</script></body></html>\n"),
            utf8ToGbk("服务器时间:document.write('x');document.write('2010-4-15 ');"
                      "document.write('document.write('document.write('var hrs = 9; var min = "
                      "5; var sec = 7;")};
}

Seeds dateTimeSeeds()
{
    // Chinese unit characters, a leap day, full-width digits and separators, a two-digit year with
    // dots, and trailing text.
    return {"2010年4月15日13时50分18秒", "2024-02-29 23:59:59", "１９９９／１２／３１　０１：０２",
            "99.1.2", "2010年4月15日9时5分7秒trailing"};
}

Seeds commandLineSeeds()
{
    // A quoted program path with spaces, escaped and doubled quotes, and backslash runs before a
    // quote; tabs, doubled blanks and an empty quoted pair; and a quote that is never closed.
    return {R"("C:\Program Files\app.exe" -a "b c" d\"e "f""g" \\\\"h i")",
            "app.exe\targ1  \\server\\share\\ \"\" x", R"("unclosed name.exe arg)"};
}

Seeds updaterCommandLineSeeds()
{
    // The line as the launcher writes it, in GBK; the word quoted and followed by a tab and an
    // extra argument; and a bare path with no word or token.
    return {utf8ToGbk("\"/home/u/Corvella/update\" 在线升级器 lumiv2009106"),
            utf8ToGbk("/opt/更新/update \"在线升级器\"\tlumiv2009106 extra"), "/x/update"};
}

// The last byte picks the statement: listing, lower-case listing, lookup, search.
Seeds catalogSeeds()
{
    // Appending the selector as a char keeps even '\0' in the string, which a literal would drop.
    // 100% and e_i%r carry % and _, which SQL LIKE treats as wildcards. The last text needs the
    // explicit length 3 to keep its NUL.
    return {std::string("常用工具") + '\0', std::string("tools") + '\1',
            std::string("editor") + '\2',   std::string("100%") + '\3',
            std::string("e_i%r") + '\3',    std::string("a\0b", 3) + '\2'};
}

Seeds packageSeeds()
{
    using testing::zipArchive;
    using testing::zipFile;
    using testing::zipFolder;
    // 3000 identical bytes: large and highly compressible.
    const std::string library(3000, 'x');
    // A well-formed package with an executable mode (0100755 is a regular file, rwxr-xr-x), a
    // folder, a stored entry, timestamps and a backslash name. Then come names that climb out with
    // .., a dot segment beside a symlink to .., a drive-prefixed name, and entries whose claimed
    // size, CRC or method disagree with their data.
    return {
        zipArchive(
            {zipFile("update", "#!/bin/sh\nexit 0\n").withUnixMode(0100755), zipFolder("lib"),
             zipFile("lib/a.so", library),
             zipFile("readme.txt", "notes").withMethod(testing::zipStored).stampedAt(1700000000),
             zipFile("docs\\guide.txt", "guide").modifiedAt({2011, 7, 8, 9, 10, 12})}),
        zipArchive({zipFile("ok.txt", "fine"), zipFile("sub/../../escape.txt", "out")}),
        zipArchive({zipFile("a/./b.txt", "b"), testing::zipSymlink("link", "..")}),
        zipArchive({zipFile("C:x.txt", "drive")}),
        zipArchive({zipFile("sized.txt", "four").claimingSize(3),
                    zipFile("crc.txt", "data").claimingCrc(1),
                    zipFile("odd.bin", "z").withMethod(12)}),
    };
}

} // namespace

int main(int argc, char** argv)
{
    // Any argument count other than a single folder prints the usage and exits with 2.
    if (argc != 2) {
        std::cerr << "usage: write_fuzz_seeds <folder>\n";
        return 2;
    }
    // A std::map makes the targets come out in name order.
    const std::map<std::string, Seeds> corpus = {
        {"ico", icoSeeds()},
        {"pe_icon_group", peSeeds()},
        {"shell_link", shellLinkSeeds()},
        {"internet_shortcut", internetShortcutSeeds()},
        {"desktop_entry", desktopEntrySeeds()},
        {"update_ini", updateIniSeeds()},
        {"manifest", manifestSeeds()},
        {"time_page", timePageSeeds()},
        {"date_time_text", dateTimeSeeds()},
        {"command_line", commandLineSeeds()},
        {"updater_command_line", updaterCommandLineSeeds()},
        {"catalog_statements", catalogSeeds()},
        {"package_unpack", packageSeeds()},
    };
    for (const auto& [target, seeds] : corpus) {
        const fs::path folder = fs::path(argv[1]) / target;
        // Existing folders are kept; a folder that can't be made throws filesystem_error, which
        // ends the program.
        fs::create_directories(folder);
        for (std::size_t i = 0; i < seeds.size(); ++i) {
            // Binary mode with the default truncation, so each seed is rewritten byte for byte, CR
            // LF included.
            std::ofstream out(folder / ("seed-" + std::to_string(i)), std::ios::binary);
            out << seeds[i];
            // The stream's state after the write catches a file that couldn't be opened or
            // written, and the program stops at the first such file.
            if (!out) {
                std::cerr << "cannot write " << (folder / target).string() << '\n';
                return 1;
            }
        }
    }
    return 0;
}
