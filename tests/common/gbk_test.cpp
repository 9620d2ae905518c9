/*
 * Tests conversion between GBK bytes and UTF-8 in both directions. Decoding replaces each byte it
 * cannot use with one replacement sequence and carries on, so valid text after a bad byte
 * survives. Encoding turns each character GBK lacks, and each broken UTF-8 sequence, into one
 * question mark. Embedded NUL bytes must pass through, hence the s-suffixed literals. A 2000-line
 * text checks that output stays exact beyond one conversion block.
 */
#include "common/gbk.h"

#include <gtest/gtest.h>

using namespace std::string_literals;
using corvella::common::gbkToUtf8;
using corvella::common::utf8ToGbk;

namespace {

struct Case {
    const char* what;
    std::string from;
    std::string to;
};

// The same text as UTF-8 and as GBK bytes, used as a known pair in both directions.
const std::string running = "程序已经运行";
const std::string runningGbk = "\xB3\xCC\xD0\xF2\xD2\xD1\xBE\xAD\xD4\xCB\xD0\xD0";
const std::string replacement = "\xEF\xBF\xBD";

TEST(GbkToUtf8, DecodesAndReplacesBadBytesOneByOne)
{
    // In the bad-trail case the space after the lead byte is kept, so a failed pair consumes only
    // its lead byte.
    const Case cases[] = {
        {"empty", "", ""},
        {"ascii", "menu 1.0.0.6\r\n", "menu 1.0.0.6\r\n"},
        {"chinese", runningGbk, running},
        {"code page 936 euro", "\x80", "€"},
        {"embedded nul", "a\0\xB3\xCC"s, "a\0程"s},
        {"bad trail keeps the byte after it", "\x81 x", replacement + " x"},
        {"lone 0xFF",
         "a\xFF"
         "b",
         "a" + replacement + "b"},
        {"truncated trailing lead byte", "\xD4\xCB\xD0", "运" + replacement},
        {"text after a bad byte survives", "\xFF" + runningGbk, replacement + running},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gbkToUtf8(c.from), c.to);
    }
}

TEST(Utf8ToGbk, EncodesAndReplacesEachUnmappableCharacterWithOneQuestionMark)
{
    const Case cases[] = {
        {"empty", "", ""},
        {"ascii", "explorer http://x/?a=1", "explorer http://x/?a=1"},
        {"chinese", running, runningGbk},
        {"embedded nul", "程\0a"s, "\xB3\xCC\0a"s},
        {"emoji", "a😀b", "a?b"},
        {"emoji between chinese", "程😀序", "\xB3\xCC?\xD0\xF2"},
        {"invalid byte",
         "a\xFF"
         "b",
         "a?b"},
        {"truncated sequence at the end", "a\xE7\xA8", "a?"},
        {"truncated sequence before ascii", "\xE7\xA8z", "?z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8ToGbk(c.from), c.to);
    }
}

TEST(Gbk, LongTextRoundTripsBeyondOneConversionBlock)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += running + "\n";
    const std::string gbk = utf8ToGbk(text);
    // Each line is the GBK text plus one newline byte, so the expected size is 2000 times that
    // length plus one.
    EXPECT_EQ(gbk.size(), 2000 * (runningGbk.size() + 1));
    EXPECT_EQ(gbkToUtf8(gbk), text);
}

} // namespace
