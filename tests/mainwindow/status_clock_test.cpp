/*
 * Checks that statusClockText writes the date with unit characters after each number, and drops
 * only the trailing time fields that are zero.
 */
#include "mainwindow/status_clock.h"

#include <gtest/gtest.h>

using corvella::common::LocalDateTime;
using corvella::mainwindow::statusClockText;

namespace {

TEST(StatusClockText, DropsTrailingZeroFieldsOfTheTime)
{
    // Month, day and time fields come without leading zeros: 1, 5, 3, 4, 5 give 1月5日3时4分5秒.
    const struct {
        LocalDateTime now;
        const char* text;
    } cases[] = {
        {{2010, 4, 15, 13, 5, 9}, "2010年4月15日13时5分9秒"},
        {{2010, 4, 15, 13, 5, 0}, "2010年4月15日13时5分"},
        {{2010, 4, 15, 13, 0, 0}, "2010年4月15日13时"},
        {{2010, 4, 15, 0, 0, 0}, "2010年4月15日"},
        // Only the fields after the last non-zero one go.
        {{2010, 4, 15, 0, 0, 5}, "2010年4月15日0时0分5秒"},
        {{2010, 4, 15, 0, 5, 0}, "2010年4月15日0时5分"},
        {{2010, 1, 5, 3, 4, 5}, "2010年1月5日3时4分5秒"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(statusClockText(c.now), c.text);
    }
}

} // namespace
