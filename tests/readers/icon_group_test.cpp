/*
 * Tests reading icon groups. Covers readIcoFile and writeIcoFile on ICO files, bestImageFor
 * choosing among images, readPeIconGroup and readFirstIconGroup on PE resources in both formats,
 * and readFirstIconGroup refusing corrupt input. Every input is built with the icon fixtures, so
 * each test shows its exact bytes.
 */
#include "readers/icon_fixtures.h"
#include "readers/icon_group.h"

#include <gtest/gtest.h>

namespace corvella::readers {
namespace {

using testing::makeDib;
using testing::makeGroupIconDirectory;
using testing::makeIco;
using testing::makePe;
using testing::makePng;
using testing::makeResourceSection;

// Every pixel is 0 and none is transparent. At 8 bits or fewer, 0 indexes the one palette colour;
// above that there is no palette.
std::string solidDib(int size, int bitCount)
{
    return makeDib(
        size, bitCount, [](int, int) { return 0u; }, [](int, int) { return false; },
        bitCount <= 8 ? std::vector<QRgb>{qRgb(1, 2, 3)} : std::vector<QRgb>{});
}

TEST(IcoFileTest, ReadsEveryImageWithItsBytesAndRealSize)
{
    const std::string small = solidDib(16, 8);
    const std::string large = solidDib(32, 32);
    const std::string huge = makePng(256, 256, Qt::red);
    // The third entry's size byte is 0, and the reader must report 256 for both sides.
    const auto group = readIcoFile(makeIco({{16, 8, small}, {32, 32, large}, {0, 32, huge}}));

    ASSERT_TRUE(group);
    ASSERT_EQ(group->images.size(), 3u);
    EXPECT_EQ(group->images[0].width, 16);
    EXPECT_EQ(group->images[0].bitCount, 8);
    EXPECT_EQ(group->images[0].data, small);
    EXPECT_EQ(group->images[1].data, large);
    EXPECT_EQ(group->images[2].width, 256);
    EXPECT_EQ(group->images[2].height, 256);
    EXPECT_EQ(group->images[2].data, huge);
}

TEST(IcoFileTest, WrittenFileReadsBackTheSameGroup)
{
    const IconGroup group{{
        {.width = 16, .height = 16, .colorCount = 16, .planes = 1, .bitCount = 4, .data = "four"},
        {.width = 256, .height = 256, .planes = 1, .bitCount = 32, .data = "png bytes"},
    }};
    // Fields are compared as one tuple per image, so the round trip must keep image order and
    // every listed field.
    const auto back = readIcoFile(writeIcoFile(group));

    ASSERT_TRUE(back);
    ASSERT_EQ(back->images.size(), group.images.size());
    for (std::size_t i = 0; i < group.images.size(); ++i) {
        const IconImage& a = group.images[i];
        const IconImage& b = back->images[i];
        EXPECT_EQ(std::tie(a.width, a.height, a.colorCount, a.planes, a.bitCount, a.data),
                  std::tie(b.width, b.height, b.colorCount, b.planes, b.bitCount, b.data));
    }
}

TEST(BestImageTest, ChoosesAsTheSystemDoesForALargeIcon)
{
    auto image = [](int size, int bitCount, std::string data = {}) {
        return IconImage{
            .width = size, .height = size, .bitCount = bitCount, .data = std::move(data)};
    };
    const std::string png = makePng(1, 1, Qt::red);
    // Every case asks for 32 pixels. For 16, 24 and 64 the differences are 16, 8 and 32, so 24
    // wins. 16 and 48 tie at 16, and the larger wins. A bitCount of 0 takes its depth from the
    // data: 32 for a PNG, the header's depth for a DIB.
    const struct {
        const char* what;
        IconGroup group;
        std::size_t expected;
    } cases[] = {
        {"exact size beats depth", {{image(48, 32), image(32, 4), image(16, 32)}}, 1},
        {"deepest among exact sizes", {{image(32, 4), image(32, 32), image(32, 8)}}, 1},
        {"closest size", {{image(16, 32), image(24, 8), image(64, 32)}}, 1},
        {"larger when equally close", {{image(16, 32), image(48, 4)}}, 1},
        {"PNG counts as 32 bits", {{image(32, 8), image(32, 0, png)}}, 1},
        {"depth from the DIB header", {{image(32, 8), image(32, 0, solidDib(32, 32))}}, 1},
    };
    for (const auto& c : cases) {
        const IconImage* best = bestImageFor(c.group, 32);
        ASSERT_NE(best, nullptr) << c.what;
        // The index comes from the returned pointer, so it must point into the group's own images.
        // An empty group gives nullptr.
        EXPECT_EQ(best - c.group.images.data(), static_cast<std::ptrdiff_t>(c.expected)) << c.what;
    }
    EXPECT_EQ(bestImageFor(IconGroup{}, 32), nullptr);
}

// The parameter picks PE32+ when true and PE32 when false.
class PeIconGroupTest : public ::testing::TestWithParam<bool> {};

// Two groups: the named one comes first in enumeration order although its icons have the
// higher IDs, and its entries list them out of ID order.
std::string peWithTwoGroups(bool pe32Plus)
{
    // Each entry gives size, depth, byte count and icon ID. Every byte count equals the length of
    // that icon's data below.
    const std::string first = makeGroupIconDirectory({{32, 32, 7, 6}, {16, 8, 5, 5}});
    const std::string second = makeGroupIconDirectory({{48, 32, 3, 1}});
    return makePe(makeResourceSection({
                      {.type = 3, .id = 1, .data = "one"},
                      {.type = 3, .id = 5, .data = "small"},
                      {.type = 3, .id = 6, .data = "large32"},
                      {.type = 14, .id = 1, .data = second},
                      {.type = 14, .name = u"MAINICON", .data = first},
                  }),
                  pe32Plus);
}

// MAINICON is named, so makeResourceSection writes it before the numbered group 1 and it is found
// first. Its images come in its entry order, icon 6 then icon 5.
TEST_P(PeIconGroupTest, TakesTheFirstGroupInEnumerationOrderWithAllItsImages)
{
    const auto group = readPeIconGroup(peWithTwoGroups(GetParam()));

    ASSERT_TRUE(group);
    ASSERT_EQ(group->images.size(), 2u);
    EXPECT_EQ(group->images[0].data, "large32");
    EXPECT_EQ(group->images[0].width, 32);
    EXPECT_EQ(group->images[0].bitCount, 32);
    EXPECT_EQ(group->images[1].data, "small");
    EXPECT_EQ(group->images[1].width, 16);
}

TEST_P(PeIconGroupTest, WithOnlyNumberedGroupsTheFirstIsTakenAndMissingIconsSkipped)
{
    // Icon 9 does not exist, so only icon 2 is read. Group 4 is not used because group 3 comes
    // first.
    const std::string group = makeGroupIconDirectory({{32, 32, 4, 9}, {16, 4, 4, 2}});
    const std::string pe = makePe(makeResourceSection({
                                      {.type = 3, .id = 2, .data = "icon"},
                                      {.type = 14, .id = 3, .data = group},
                                      {.type = 14, .id = 4, .data = "ignored"},
                                  }),
                                  GetParam());

    const auto read = readFirstIconGroup(pe);

    ASSERT_TRUE(read);
    ASSERT_EQ(read->images.size(), 1u);
    EXPECT_EQ(read->images[0].data, "icon");
}

INSTANTIATE_TEST_SUITE_P(Pe32AndPe32Plus, PeIconGroupTest, ::testing::Bool());

// Returns a copy with value written little-endian at at. at + 4 must not pass the end.
std::string withU32(std::string bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

std::string withU16(std::string bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<char>(value);
    bytes[at + 1] = static_cast<char>(value >> 8);
    return bytes;
}

TEST(CorruptIconSourceTest, GivesNoGroupAndNeitherCrashesNorHangs)
{
    const std::string ico = makeIco({{32, 32, solidDib(32, 32)}});
    const std::string pe = peWithTwoGroups(false);
    // The 32-byte root declares one ID entry, type 14, whose offset has only the high bit set. The
    // subdirectory it names is therefore the root at offset 0, and a reader must stop rather than
    // follow it forever.
    const std::string selfReferencing = [] {
        // One type, RT_GROUP_ICON, whose directory is the root itself.
        std::string root(32, '\0');
        root = withU16(root, 14, 1);
        root = withU32(root, 16, 14);
        return withU32(root, 20, 0x80000000u);
    }();
    // Both entry counts are 0xFFFF, yet the root holds no entries at all.
    const std::string hugeCounts = [] {
        std::string root(24, '\0');
        root = withU16(root, 12, 0xFFFF);
        return withU16(root, 14, 0xFFFF);
    }();
    // An empty group directory whose count is raised to 0xFFFF with no entries behind it.
    const std::string hugeGroup =
        makePe(makeResourceSection({
                   {.type = 3, .id = 1, .data = "icon"},
                   {.type = 14, .id = 1, .data = withU16(makeGroupIconDirectory({}), 4, 0xFFFF)},
               }),
               false);

    // In ico, 6 + 8 is the one entry's image size and 6 + 12 its image offset. In pe, 0x3C holds
    // the PE header offset, 0x40 + 6 the section count and 0x40 + 24 the optional header's first
    // field. RVA 0x90000 lies past the one section at resourceSectionRva.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"ICO header only", ico.substr(0, 6)},
        {"ICO cut inside its directory", ico.substr(0, 12)},
        {"ICO cut inside its image", ico.substr(0, ico.size() - 1)},
        {"ICO without images", makeIco({})},
        {"ICO entry beyond the end", withU32(ico, 6 + 12, 0xFFFFFFF0u)},
        {"ICO entry of size zero", withU32(ico, 6 + 8, 0)},
        {"ICO huge count, no entries", withU16(ico.substr(0, 6), 4, 0xFFFF)},
        {"cursor, not icon", withU16(ico, 2, 2)},
        {"MZ only", "MZ"},
        {"PE header beyond the end", withU32(pe, 0x3C, 0x7FFFFFF0u)},
        {"PE cut in half", pe.substr(0, pe.size() / 2)},
        {"resource directory outside every section",
         makePe(makeResourceSection({}), false, 0x90000)},
        {"self-referencing resource directory", makePe(selfReferencing, false)},
        {"huge resource directory counts", makePe(hugeCounts, true)},
        {"huge group count", hugeGroup},
        {"huge section count", withU16(pe, 0x40 + 6, 0xFFFF)},
        {"unknown optional header", withU16(pe, 0x40 + 24, 0x107)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(readFirstIconGroup(c.bytes)) << c.what;
}

} // namespace
} // namespace corvella::readers
