/*
 * Tests parseDateTimeText and the iso() text of its result. Accepted forms mix Chinese unit
 * characters with hyphens, slashes, dots, colons and their full-width versions, or use a run of
 * fourteen digits. They may stop after the day or the hour, and missing fields come out as zero.
 * Rejected forms include impossible dates, the years 0000 and 99, out-of-range times, anything but
 * 秒 right after numeric seconds, and a second separator after the day.
 */
#include "common/date_time_text.h"

#include <gtest/gtest.h>

using corvella::common::LocalDateTime;
using corvella::common::parseDateTimeText;

namespace {

// A text to parse and the date-time it must yield.
struct Valid {
    const char* text;
    LocalDateTime expected;
};

TEST(ParseDateTimeText, AcceptsChineseNumericAndFullWidthForms)
{
    // Leap days follow the century rules: 2000 and 2400 divide by 400 and 2008 by 4, so each has a
    // 29 February. The rejected cases 1900 and 2009 do not.
    const Valid cases[] = {
        {"2010年4月15日13时50分18秒", {2010, 4, 15, 13, 50, 18}},
        {"2010-4-15 13:50:18", {2010, 4, 15, 13, 50, 18}},
        {"2010/04/15 13.50.18", {2010, 4, 15, 13, 50, 18}},
        {"2010.4.15-13-50:18秒", {2010, 4, 15, 13, 50, 18}},
        {"2010年4月15日9时5分7秒", {2010, 4, 15, 9, 5, 7}},
        {"2010-4-15 9时5分7秒", {2010, 4, 15, 9, 5, 7}},
        {"2010年4月15日", {2010, 4, 15, 0, 0, 0}},
        {"2010-4-15", {2010, 4, 15, 0, 0, 0}},
        {"2010年4月15日13时", {2010, 4, 15, 13, 0, 0}},
        {"20100415135018", {2010, 4, 15, 13, 50, 18}},
        {"2010年4月15日13时50分18秒 以后的文字 x", {2010, 4, 15, 13, 50, 18}},
        {"２０１０－４－１５　１３：５０：１８", {2010, 4, 15, 13, 50, 18}},
        {"２０１０年４月１５日１３时５０分１８秒", {2010, 4, 15, 13, 50, 18}},
        {"2000年2月29日", {2000, 2, 29, 0, 0, 0}},
        {"2400-2-29", {2400, 2, 29, 0, 0, 0}},
        {"2008-2-29", {2008, 2, 29, 0, 0, 0}},
        {"100-1-1", {100, 1, 1, 0, 0, 0}},
        {"9999-12-31 23:59:59", {9999, 12, 31, 23, 59, 59}},
        {"2010-4-30 0:0:0", {2010, 4, 30, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseDateTimeText(c.text);
        ASSERT_TRUE(parsed.has_value());
        // Comparing iso() text prints both values as readable dates when they differ.
        EXPECT_EQ(parsed->iso(), c.expected.iso());
    }
}

TEST(ParseDateTimeText, RejectsOutOfRangeValuesAndStrayText)
{
    // A year alone is not enough, and April stops at day 30, so 2010-4-31 fails while 2010-4-30
    // passes.
    const char* const cases[] = {
        "",
        "2009年2月29日",
        "1900-2-29",
        "0000-01-01",
        "99-1-1",
        "2010-13-1",
        "2010-0-1",
        "2010-4-31",
        "2010-4-0",
        "2010年",
        "2010-4-15 24:00:00",
        "2010-4-15 23:60:00",
        "2010-4-15 23:59:60",
        // After the seconds only the end or 秒 may follow.
        "2010-4-15 13:50:18 ",
        "2010-4-15 13:50:18x",
        "2010-4-15 13:50:18.5",
        "2010-4-15T13:50:18",
        // One separator after the day: a second blank stops the hour, and every field
        // after it, from reading.
        "2010年4月15日 9时5分7秒",
        "2010-4-15  13:50:18",
        "2010-4-15　 13:50:18",
        // Only the simplified 时 separates the hours.
        "2010年4月15日13時50分18秒",
        // A minus sign is a separator, not a sign.
        "-2010-4-15",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseDateTimeText(text).has_value());
    }
}

TEST(LocalDateTime, IsoTextIsZeroPadded)
{
    // Year 100 pads to four digits, and every other field to two.
    EXPECT_EQ((LocalDateTime{100, 1, 5, 3, 4, 5}.iso()), "0100-01-05 03:04:05");
    EXPECT_EQ((LocalDateTime{9999, 12, 31, 23, 59, 59}.iso()), "9999-12-31 23:59:59");
}

} // namespace
