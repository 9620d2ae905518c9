/*
 * Checks the helpers a download is built on, one table of inputs per helper. They split a size
 * into byte ranges, read a Content-Range value strictly, match an answer to the range that was
 * asked, and handle sources, header lookup, referers and numbered file names.
 */
#include "updater/download_plan.h"

#include <gtest/gtest.h>

namespace corvella::updater {
namespace {

TEST(DownloadPlan, PartsAreEqualWithTheRemainderLastAndOneBelow4096Bytes)
{
    struct Case {
        std::int64_t size;
        int connections;
        std::vector<ByteRange> parts;
    };
    // 4096 bytes on 5 connections give 4096/5 = 819 bytes per part, and the one left over goes to
    // the last part, 3276-4095 (820 bytes). 10,003 on 2 gives 5001 then 5002. Sizes below 4096
    // stay one part, zero connections act as one, and size 0 yields no parts.
    const Case cases[] = {
        {0, 5, {}},
        {1, 5, {{0, 0}}},
        {4095, 5, {{0, 4094}}},
        {4096, 5, {{0, 818}, {819, 1637}, {1638, 2456}, {2457, 3275}, {3276, 4095}}},
        {100'000,
         5,
         {{0, 19'999}, {20'000, 39'999}, {40'000, 59'999}, {60'000, 79'999}, {80'000, 99'999}}},
        {10'003, 2, {{0, 5000}, {5001, 10'002}}},
        {10'000, 1, {{0, 9999}}},
        {10'000, 0, {{0, 9999}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planParts(c.size, c.connections), c.parts)
            << c.size << " bytes on " << c.connections;
    }
}

TEST(DownloadPlan, PartsCoverEveryByteOnceAndNoneIsEmpty)
{
    // Every size is tried with every connection count, including 10,000 connections on 1 byte. The
    // ranges must start at 0, follow each other without gaps, be non-empty and end at size - 1.
    for (const std::int64_t size : {1LL, 4095LL, 4096LL, 4099LL, 65'537LL, 268'435'456LL}) {
        for (const int connections : {1, 3, 5, 7, 10'000}) {
            std::int64_t next = 0;
            for (const ByteRange& part : planParts(size, connections)) {
                ASSERT_EQ(part.first, next) << size << " bytes on " << connections;
                ASSERT_LE(part.first, part.last) << size << " bytes on " << connections;
                next = part.last + 1;
            }
            EXPECT_EQ(next, size) << size << " bytes on " << connections;
        }
    }
}

TEST(DownloadPlan, ContentRangeIsReadStrictly)
{
    struct Case {
        const char* text;
        std::optional<ContentRange> range;
    };
    const Case cases[] = {
        {"bytes 0-0/100000", ContentRange{0, 0, 100'000}},
        {"  Bytes 20000-39999/100000 ", ContentRange{20'000, 39'999, 100'000}},
        {"bytes 0-99/*", ContentRange{0, 99, -1}},
        {"bytes */0", ContentRange{-1, -1, 0}},
        {"bytes */*", std::nullopt},
        {"bytes 5-4/10", std::nullopt},
        {"bytes 0-10/10", std::nullopt},
        {"bytes -1-5/10", std::nullopt},
        {"bytes 0-5", std::nullopt},
        {"items 0-5/10", std::nullopt},
        {"bytes 0x1-5/10", std::nullopt},
        {"bytes 0-5/10 extra", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseContentRange(c.text), c.range) << '"' << c.text << '"';
}

TEST(DownloadPlan, OnlyTheExactRangeOfTheKnownSizeIsAnAnswer)
{
    // An answer counts only when its first and last match the request exactly and its total equals
    // the size already known. An unknown total (-1) is refused.
    const ByteRange asked{20'000, 39'999};
    EXPECT_TRUE(answersRange({20'000, 39'999, 100'000}, asked, 100'000));
    EXPECT_FALSE(answersRange({19'999, 39'998, 100'000}, asked, 100'000));
    EXPECT_FALSE(answersRange({20'000, 99'999, 100'000}, asked, 100'000));
    EXPECT_FALSE(answersRange({20'000, 39'999, 100'001}, asked, 100'000));
    EXPECT_FALSE(answersRange({20'000, 39'999, -1}, asked, 100'000));
}

TEST(DownloadPlan, SourcesRefererAndNumberedNames)
{
    // Only the http and https schemes are accepted, in any case, and a host must follow. A leading
    // blank is refused here because trimming is left to trimBlanks.
    for (const char* good : {"http://host/p.zip", "HTTPS://host:8443/a/b.zip", "http://h"})
        EXPECT_TRUE(isDownloadSource(good)) << good;
    for (const char* bad : {"", "http://", "https:///x", "ftp://host/p.zip", "file:///etc/x",
                            "host/p.zip", " http://host/p.zip"})
        EXPECT_FALSE(isDownloadSource(bad)) << '"' << bad << '"';

    // Header names match regardless of case, but only as a whole name. The blank after the colon
    // and the closing CR LF are not part of the value.
    EXPECT_EQ(headerValue("Content-Range: bytes 0-0/9\r\n", "content-range"), "bytes 0-0/9");
    EXPECT_EQ(headerValue("CONTENT-RANGE:bytes */0\r\n", "content-range"), "bytes */0");
    EXPECT_EQ(headerValue("Content-Range-X: 1\r\n", "content-range"), std::nullopt);
    EXPECT_EQ(headerValue("Content-Length: 9\r\n", "content-range"), std::nullopt);

    EXPECT_EQ(trimBlanks(" \t http://host/p.zip \t "), "http://host/p.zip");
    // The referer drops the last path segment; with a single segment only scheme and host remain.
    EXPECT_EQ(refererOf("http://host/soft/p.zip"), "http://host/soft");
    EXPECT_EQ(refererOf("http://host/p.zip"), "http://host");

    // The number goes before the extension of the last path part, or at the end when there is
    // none, and a backslash also counts as a separator.
    EXPECT_EQ(numberedName("run/temp.zip", 1), "run/temp(1).zip");
    EXPECT_EQ(numberedName("run/temp.zip", 99), "run/temp(99).zip");
    EXPECT_EQ(numberedName("run/package", 2), "run/package(2)");
    EXPECT_EQ(numberedName("temp.zip", 3), "temp(3).zip");
    EXPECT_EQ(numberedName("C:\\soft\\temp.zip", 4), "C:\\soft\\temp(4).zip");
}

} // namespace
} // namespace corvella::updater
