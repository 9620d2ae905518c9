/*
 * Checks that icons are found in PE files whose resources lie beyond maxIconSourceBytes, and that
 * damaged headers give no icon. It also checks that compactPeForIcons yields a copy reading the
 * same icon group as the whole file. writeLargePe builds a small PE with the testing helpers and
 * keeps its headers at the start. It then moves the section's raw data to a chosen offset and
 * grows the file to a chosen size, leaving a sparse hole. The tests compare what iconPreview,
 * loadFirstIcon and readPeIconGroupFile give for such files, and what readPeIconGroup gives for a
 * compact copy against the original.
 */
#include "intake/icon_preview.h"
#include "readers/icon_fixtures.h"
#include "readers/icon_group.h"
#include "readers/icon_loader.h"
#include "readers/pe_icon_file.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace corvella::readers {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

constexpr std::uint64_t mebibyte = 1024 * 1024;
constexpr std::uint64_t gibibyte = 1024 * mebibyte;

// Each group's image has its own colour, so a blue result shows the 48-pixel MAINICON group was
// chosen rather than the red 16-pixel one.
const QRgb red = qRgba(255, 0, 0, 255);
const QRgb blue = qRgba(0, 0, 255, 255);

std::string solidDib(int size, QRgb color)
{
    // Every pixel gets color, and the second callback answers false for every pixel.
    return testing::makeDib(
        size, 32, [color](int, int) { return color; }, [](int, int) { return false; });
}

// The named group comes first in enumeration order although its icon IDs are higher.
std::string resourcesWithTwoGroups()
{
    const std::string large = solidDib(48, blue);
    const std::string small = solidDib(16, red);
    // Types 3 and 14 are the icon and group icon resource types. Group 1 points at icon 1 and
    // MAINICON at icon 7, each giving the byte size of the image it names.
    return testing::makeResourceSection({
        {.type = 3, .id = 1, .data = small},
        {.type = 3, .id = 7, .data = large},
        {.type = 14,
         .id = 1,
         .data = testing::makeGroupIconDirectory(
             {{16, 32, static_cast<std::uint32_t>(small.size()), 1}})},
        {.type = 14,
         .name = u"MAINICON",
         .data = testing::makeGroupIconDirectory(
             {{48, 32, static_cast<std::uint32_t>(large.size()), 7}})},
    });
}

// Little-endian store, as PE fields are: 0x200 at `at` becomes the bytes 00 02 00 00.
void setU32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

using Damage = std::function<void(std::string& headers)>;

// A PE of `fileSize` bytes whose resource section lies at `sectionOffset`, all else a hole, so
// even a gibibyte costs next to nothing on disk.
std::string writeLargePe(const TempFolder& folder, const char* name, std::uint64_t sectionOffset,
                         std::uint64_t fileSize, const Damage& damage = {})
{
    const testing::PeLayout layout = testing::peLayout(false);
    const std::string pe = testing::makePe(resourcesWithTwoGroups(), false);
    // The headers are everything before the section's original raw data. The section header's
    // field at offset 20, its raw data pointer, is redirected to sectionOffset.
    std::string headers = pe.substr(0, layout.rawData);
    setU32(headers, layout.section + 20, static_cast<std::uint32_t>(sectionOffset));
    // Damage runs after the redirect, so a case may overwrite that pointer too.
    if (damage)
        damage(headers);
    std::string path = folder.file(name);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(headers.data(), static_cast<std::streamsize>(headers.size()));
        // Seeking past the written headers leaves a gap. For Appended.exe the offset equals the
        // headers' size, so the section follows them directly.
        out.seekp(static_cast<std::streamoff>(sectionOffset));
        out.write(pe.data() + layout.rawData,
                  static_cast<std::streamsize>(pe.size() - layout.rawData));
    }
    // fileSize must reach past the section's end, or the resize cuts the section off.
    fs::resize_file(path, fileSize);
    return path;
}

std::optional<std::string> compactInMemory(std::string_view file)
{
    // Feeds the whole in-memory file through rangesOf, so the compaction runs without touching
    // disk.
    return compactPeForIcons(file.size(), rangesOf(file));
}

void expectSameGroup(const std::optional<IconGroup>& actual,
                     const std::optional<IconGroup>& expected, const char* what)
{
    // An ASSERT in a void helper returns from the helper only; the calling loop goes on to the
    // next case.
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (!expected)
        return;
    ASSERT_EQ(actual->images.size(), expected->images.size()) << what;
    for (std::size_t i = 0; i < expected->images.size(); ++i) {
        const IconImage& a = actual->images[i];
        const IconImage& e = expected->images[i];
        // tie compares the four fields at once, the image data byte for byte.
        EXPECT_EQ(std::tie(a.width, a.height, a.bitCount, a.data),
                  std::tie(e.width, e.height, e.bitCount, e.data))
            << what << ", image " << i;
    }
}

TEST(LargePeTest, PreviewAndListShowTheIconOfAProgramPastTheReadLimit)
{
    const TempFolder folder;
    const struct {
        const char* name;
        std::uint64_t sectionOffset;
        std::uint64_t fileSize;
    } cases[] = {
        {"Appended.exe", testing::peLayout(false).rawData, gibibyte},
        {"Far.exe", gibibyte - mebibyte, gibibyte},
        {"AcrossTheLimit.dll", maxIconSourceBytes - 0x200, maxIconSourceBytes + mebibyte},
    };
    // Appended.exe keeps the section right after the headers with nearly a gibibyte of hole behind
    // it. Far.exe puts it one mebibyte before the end. AcrossTheLimit.dll starts it 0x200 bytes
    // before maxIconSourceBytes, so the section spans the limit.
    for (const auto& c : cases) {
        const std::string path = writeLargePe(folder, c.name, c.sectionOffset, c.fileSize);

        const QImage preview = intake::iconPreview(path);
        // A 48x48 blue preview means the MAINICON group was taken.
        EXPECT_EQ(preview.size(), QSize(48, 48)) << c.name;
        EXPECT_EQ(preview.pixel(0, 0), blue) << c.name;
        const QImage listed = loadFirstIcon(path, IconSearchPaths{});
        EXPECT_EQ(listed.pixel(16, 16), blue) << c.name;
    }
}

TEST(LargePeTest, DamagedHeadersGiveNoIcon)
{
    const TempFolder folder;
    const testing::PeLayout layout = testing::peLayout(false);
    const std::uint64_t sectionOffset = 100 * mebibyte;
    const std::uint64_t fileSize = 128 * mebibyte;
    // Each case breaks one header field: e_lfanew pointing far beyond the 128 MiB file, a zero
    // resource directory, or a data directory count of 2 that leaves out the resource entry at
    // index 2. The other cases are a resource RVA no section covers and a raw data pointer past
    // the file's end.
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"e_lfanew past the end", [&](auto& h) { setU32(h, layout.newHeaderField, 0xFFFFFF00); }},
        {"no resource directory", [&](auto& h) { setU32(h, layout.resourceDirectory, 0); }},
        {"too few data directories", [&](auto& h) { setU32(h, layout.rvaCount, 2); }},
        {"resource table in no section",
         [&](auto& h) { setU32(h, layout.resourceDirectory, 0x900000); }},
        {"resource section past the end",
         [&](auto& h) { setU32(h, layout.section + 20, 0xF0000000); }},
        {"raw size overflowing the offset",
         [&](auto& h) {
             // Offset 16 in the section header is the raw data size: 0xFFFFFFFF plus the pointer
             // 0x200 comes to 0x1000001FF, past 32 bits.
             setU32(h, layout.section + 16, 0xFFFFFFFF);
             setU32(h, layout.section + 20, 0x200);
         }},
    };
    for (const auto& c : cases) {
        // The same file name is rewritten for every case, since ofstream truncates it.
        const std::string path =
            writeLargePe(folder, "Damaged.exe", sectionOffset, fileSize, c.damage);
        EXPECT_TRUE(intake::iconPreview(path).isNull()) << c.what;
        EXPECT_TRUE(loadFirstIcon(path, IconSearchPaths{}).isNull()) << c.what;
        // Besides the two image paths giving null images, readPeIconGroupFile must give an empty
        // optional.
        EXPECT_FALSE(readPeIconGroupFile(path)) << c.what;
    }
}

TEST(LargePeTest, CompactCopyReadsAsTheWholeFile)
{
    // PE32 and PE32+ builds differ in optional header layout. The two cut files end inside the
    // last image and 20 bytes into the resource tree.
    const std::string pe32 = testing::makePe(resourcesWithTwoGroups(), false);
    const std::string pe32Plus = testing::makePe(resourcesWithTwoGroups(), true);
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"PE32", pe32},
        {"PE32+", pe32Plus},
        {"last image cut by the end of the file", pe32.substr(0, pe32.size() - 100)},
        {"file ending inside the resource tree",
         pe32.substr(0, testing::peLayout(false).rawData + 20)},
    };
    for (const auto& c : cases) {
        const auto copy = compactInMemory(c.file);
        ASSERT_TRUE(copy) << c.what;
        // The cut original may itself read as no group; expectSameGroup only demands that both
        // agree, image by image.
        expectSameGroup(readPeIconGroup(*copy), readPeIconGroup(c.file), c.what);
    }
}

} // namespace
} // namespace corvella::readers
