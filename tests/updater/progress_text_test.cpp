/*
 * Pins the two text helpers behind the progress window: how a received byte count becomes a bar
 * position, and how a byte count becomes the speed text.
 */
#include "updater/progress_text.h"

#include <gtest/gtest.h>

namespace corvella::updater {
namespace {

TEST(ProgressText, PositionRoundsHalfUpAndStaysZeroWithoutSize)
{
    struct Case {
        std::int64_t received;
        double size;
        int position;
    };
    // Exact halves such as 495/1000 and 285/1000 round up to 50 and 29; a size of 0 gives 0 rather
    // than a division; 1 of 3 gives 33.
    for (const Case& c : {Case{495, 1000, 50}, Case{494, 1000, 49}, Case{500, 0, 0},
                          Case{0, 1000, 0}, Case{1000, 1000, 100}, Case{1, 3, 33},
                          Case{285, 1000, 29}, Case{575, 1000, 58}, Case{145, 1000, 15}}) {
        EXPECT_EQ(progressPosition(c.received, c.size), c.position)
            << c.received << " of " << c.size;
    }
}

TEST(ProgressText, SpeedIsWholeKilobytesWithTrailingBlank)
{
    // 1536 bytes is 1.5 KB, shown as 1, so speed is truncated to whole kilobytes, not rounded.
    EXPECT_EQ(speedText(1536), "下载速度：1KB/秒 ");
    EXPECT_EQ(speedText(1023), "下载速度：0KB/秒 ");
    EXPECT_EQ(speedText(0), "下载速度：0KB/秒 ");
}

} // namespace
} // namespace corvella::updater
