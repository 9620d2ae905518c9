/*
 * Tests decodeIconImage. A 32-pixel pattern must decode the same from DIBs of each supported
 * depth, and 32-bit alpha overrides the mask. Truncated or unsupported data gives a null image.
 * Images picked from an ICO with bestImageFor decode with their colours.
 */
#include "readers/icon_fixtures.h"
#include "readers/icon_group.h"
#include "readers/icon_loader.h"

#include <gtest/gtest.h>

namespace corvella::readers {
namespace {

using testing::makeDib;
using testing::makeIco;
using testing::makePng;

constexpr QRgb navy = qRgb(0, 0, 128);
constexpr QRgb orange = qRgb(255, 128, 0);

// Navy in a band at the top left, orange elsewhere, a transparent corner at the bottom
// right. The borders sit inside bytes, so bit order, row order and mask order all show.
bool inBand(int x, int y)
{
    return x < 13 && y < 8;
}
bool inCorner(int x, int y)
{
    return x >= 29 && y >= 27;
}

// Samples each side of the band's right and bottom borders and of the corner's edges, so any wrong
// bit, row or mask order moves a border.
void expectPattern(const QImage& image, const char* what)
{
    ASSERT_EQ(image.size(), QSize(32, 32)) << what;
    EXPECT_EQ(image.pixel(0, 0), navy) << what;
    EXPECT_EQ(image.pixel(12, 7), navy) << what;
    EXPECT_EQ(image.pixel(13, 7), orange) << what;
    EXPECT_EQ(image.pixel(12, 8), orange) << what;
    EXPECT_EQ(image.pixel(28, 31), orange) << what;
    EXPECT_EQ(image.pixel(29, 26), orange) << what;
    EXPECT_EQ(qAlpha(image.pixel(29, 27)), 0) << what;
    EXPECT_EQ(qAlpha(image.pixel(31, 31)), 0) << what;
}

TEST(DibDecodeTest, DecodesEachDepthWithItsMask)
{
    // In twoColours, orange is 0 and navy 1. In sixteen, navy is 3 and orange 1, with greys at 0
    // and 2, so a misread index gives neither colour.
    const std::vector<QRgb> twoColours{orange, navy};
    const std::vector<QRgb> sixteen{qRgb(9, 9, 9), orange, qRgb(7, 7, 7), navy};
    const struct {
        const char* what;
        int bitCount;
        std::vector<QRgb> palette;
        std::uint32_t bandValue;
        std::uint32_t otherValue;
    } cases[] = {
        {"1 bpp", 1, twoColours, 1, 0},
        {"4 bpp", 4, sixteen, 3, 1},
        {"8 bpp", 8, sixteen, 3, 1},
        {"24 bpp", 24, {}, navy & 0xFFFFFF, orange & 0xFFFFFF},
        {"32 bpp without alpha uses the mask", 32, {}, navy & 0xFFFFFF, orange & 0xFFFFFF},
    };
    for (const auto& c : cases) {
        const std::string dib = makeDib(
            32, c.bitCount, [&](int x, int y) { return inBand(x, y) ? c.bandValue : c.otherValue; },
            inCorner, c.palette);
        expectPattern(decodeIconImage(dib), c.what);
    }
}

// The mask marks every pixel transparent, yet the left half must come out at alpha 128 and the
// right half opaque.
TEST(DibDecodeTest, ThirtyTwoBitAlphaWinsOverTheMask)
{
    const std::string dib = makeDib(
        32, 32, [](int x, int) { return x < 16 ? 0x80FF0000u : 0xFF00FF00u; },
        [](int, int) { return true; });

    const QImage image = decodeIconImage(dib);

    EXPECT_EQ(image.pixel(3, 3), qRgba(255, 0, 0, 128));
    EXPECT_EQ(image.pixel(20, 3), qRgba(0, 255, 0, 255));
}

TEST(DibDecodeTest, RefusesWhatItCannotReadWholly)
{
    const std::string dib = makeDib(
        32, 8, [](int, int) { return 0u; }, [](int, int) { return false; }, {navy});
    // Byte 16 is the header's compression field and byte 14 its depth. The cut copy holds 512 of
    // the 1024 pixel bytes that 32 rows of stride 32 need after the header and 4-byte palette.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", dib.substr(0, 40)},
        {"pixels cut off", dib.substr(0, 40 + 4 + 32 * 16)},
        {"compressed", dib.substr(0, 16) + '\1' + dib.substr(17)},
        {"2 bpp", dib.substr(0, 14) + '\2' + dib.substr(15)},
        {"PNG signature only", "\x89PNG\r\n\x1a\n"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(decodeIconImage(c.bytes).isNull()) << c.what;
}

TEST(IcoImageTest, BestOfTwoImagesDecodesWithColoursAndTransparency)
{
    const std::string small = makeDib(
        16, 8, [](int, int) { return 0u; }, [](int, int) { return false; }, {qRgb(1, 1, 1)});
    // The large image is opaque 32-bit in the band pattern, and bestImageFor at 32 must pick it
    // over the 16-pixel one.
    const std::string large = makeDib(
        32, 32, [](int x, int y) { return inBand(x, y) ? 0xFF000080u : 0xFFFF8000u; },
        [](int, int) { return false; });
    const auto group = readIcoFile(makeIco({{16, 8, small}, {32, 32, large}}));
    ASSERT_TRUE(group);

    const IconImage* best = bestImageFor(*group, 32);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->width, 32);
    const QImage image = decodeIconImage(best->data);
    EXPECT_EQ(image.pixel(0, 0), navy);
    EXPECT_EQ(image.pixel(31, 31), orange);
}

TEST(IcoImageTest, PngImageInsideAnIcoDecodes)
{
    // The 48 in the directory matches the PNG's own 48 by 48 size.
    const auto group = readIcoFile(makeIco({{48, 32, makePng(48, 48, QColor(10, 200, 30))}}));
    ASSERT_TRUE(group);

    const QImage image = decodeIconImage(group->images.front().data);

    EXPECT_EQ(image.size(), QSize(48, 48));
    EXPECT_EQ(image.pixel(24, 24), qRgb(10, 200, 30));
}

} // namespace
} // namespace corvella::readers
