/*
 * Tests timeTextFromPage, which finds the marker in a GBK page and returns the date text with the
 * declared hour, minute and second added. The result comes back as UTF-8, or nullopt when a marker
 * or part is missing. Helpers build pages from a script section: utf8Page wraps it, and gbkPage
 * converts the whole page to GBK as the server sends it. The last test feeds each result to
 * parseDateTimeText to see which texts can set the clock.
 */
#include "common/date_time_text.h"
#include "common/gbk.h"
#include "mainwindow/time_page.h"

#include <gtest/gtest.h>

using corvella::common::parseDateTimeText;
using corvella::common::utf8ToGbk;
using corvella::mainwindow::timeTextFromPage;
using namespace std::string_literals;

namespace {

// The script part of a time page: after the marker, five document.write calls; the second
// writes the date, the text after the fifth declares the time of day.
std::string script(const std::string& date = "2010年4月15日')",
                   const std::string& clock = "var hrs = 9;\nvar min = 5;\nvar sec = 7;\n")
{
    // The date argument carries its own closing quote and parenthesis, so leaving them out shows
    // how the date's end is found.
    return "服务器时间:</p>\n<script>\n"
           "document.write('<font color=red>');\n"
           "document.write('" +
           date +
           ";\n"
           "document.write('</font>');\n"
           "document.write('&nbsp;');\n"
           "document.write('<span id=clock></span>');\n" +
           clock + "setInterval(tick, 1000);\n</script>\n";
}

std::string utf8Page(const std::string& body = script())
{
    // The date written before the marker is a decoy that must not be picked up.
    return "<html><head><meta charset=\"gb2312\"><title>北京时间</title></head><body>\n"
           "<script>document.write('1999年1月1日');</script>\n<p>" +
           body + "</body></html>\n";
}

// The page as the server sends it.
std::string gbkPage(const std::string& body = script())
{
    // The marker bytes only match in GBK, so the unconverted utf8Page() case fails.
    return utf8ToGbk(utf8Page(body));
}

// The same calls packed tight, with empty parts between the last three.
std::string packedScript(const std::string& clock)
{
    // The third, fourth and fifth calls have nothing between them, and the clock text follows the
    // fifth at once.
    return "服务器时间:document.write('x');document.write('2010年4月15日');"
           "document.write('document.write('document.write('" +
           clock;
}

TEST(TimeTextFromPage, CutsDateAndTimeOfDayOutOfTheScript)
{
    // hrs 9, min 5 and sec 7 become 9时5分7秒 after the date.
    EXPECT_EQ(timeTextFromPage(gbkPage()), "2010年4月15日9时5分7秒");
}

struct Found {
    const char* what;
    std::string page;
    std::string timeText;
};

TEST(TimeTextFromPage, FollowsTheMarkersWhereverTheyStand)
{
    // With no closing quote the date runs to the next call, so its text is "2010年4月15日;\n". A sec
    // value with no semicolon and no later call runs to the end of the page, page tail included.
    const Found cases[] = {
        {"date without a closing quote runs to the next call", gbkPage(script("2010年4月15日")),
         "2010年4月15日;\n9时5分7秒"},
        {"empty parts between two calls count",
         gbkPage(packedScript("var hrs = 9;var min = 5;var sec = 7;")), "2010年4月15日9时5分7秒"},
        {"declarations in any order, the first of each wins",
         gbkPage(script("2010年4月15日')", "var sec = 7; var hrs = 9; var min = 5; var hrs = 1;")),
         "2010年4月15日9时5分7秒"},
        {"a value without a semicolon runs to the next call",
         gbkPage(packedScript("var hrs = 9;var min = 5;var sec = 7document.write(';")),
         "2010年4月15日9时5分7秒"},
        {"a value without a semicolon runs to the end of the page",
         gbkPage(packedScript("var hrs = 9;var min = 5;var sec = 7")),
         "2010年4月15日9时5分7</body></html>\n秒"},
        {"a second server time marker ends the section",
         gbkPage(script() + "服务器时间:document.write('9999年1月1日');"),
         "2010年4月15日9时5分7秒"},
        {"bytes after a zero byte are not looked at", gbkPage() + "\0garbage"s,
         "2010年4月15日9时5分7秒"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(timeTextFromPage(c.page), c.timeText);
    }
}

struct Missing {
    const char* what;
    std::string page;
};

TEST(TimeTextFromPage, FailsWhenAMarkerOrAPartIsMissing)
{
    // Only four calls follow the marker, so there is no fifth call for the declarations to come
    // after.
    const std::string fourCalls = "服务器时间:document.write('a');document.write('2010年4月15日');"
                                  "document.write('b');document.write('var hrs = 9;"
                                  "var min = 5;var sec = 7;";
    const Missing cases[] = {
        {"empty body", ""},
        {"binary", "\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe"s},
        {"no marker (full-width colon)",
         gbkPage("服务器时间：" + script().substr(std::string_view("服务器时间:").size()))},
        {"marker only", utf8ToGbk("服务器时间:")},
        {"five parts only", gbkPage(fourCalls)},
        {"missing var sec",
         gbkPage(script("2010年4月15日')", "var hrs = 9;\nvar min = 5;\nvar se = 7;\n"))},
        {"declarations before the fifth call",
         gbkPage("服务器时间:var hrs = 9;var min = 5;var sec = 7;"
                 "document.write('a');document.write('2010年4月15日');"
                 "document.write('b');document.write('c');document.write('d')")},
        {"declarations after a second server time marker",
         gbkPage(script("2010年4月15日')", "服务器时间:var hrs = 9;var min = 5;var sec = 7;"))},
        {"page in UTF-8", utf8Page()},
        {"zero byte before the marker", "<html>\0"s + gbkPage()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(timeTextFromPage(c.page), std::nullopt);
    }
}

TEST(TimeTextFromPage, LooksAtTheFirstMebibyteOnly)
{
    constexpr std::size_t cap = 1024 * 1024;
    const std::string page = gbkPage();
    // Padding of cap minus the page's size makes the input exactly 1 MiB, and it is found; a full
    // mebibyte of padding pushes the whole page past the limit.
    EXPECT_TRUE(timeTextFromPage(std::string(cap - page.size(), ' ') + page).has_value());
    EXPECT_FALSE(timeTextFromPage(std::string(cap, ' ') + page).has_value());
}

struct Converted {
    const char* what;
    std::string page;
    std::optional<std::string> iso;
};

// The page's own spacing decides whether the clock can be set from it.
TEST(TimeTextFromPage, TimeTextConvertsOnlyWithoutStrayBlanks)
{
    // A second blank before the hours, or a blank after the Chinese date, leaves text the parser
    // refuses. A numeric date with a trailing blank still parses, and the ISO form pads month, day
    // and hour to two digits.
    const Converted cases[] = {
        {"plain", gbkPage(), "2010-04-15 09:05:07"},
        {"hours with a leading blank",
         gbkPage(script("2010年4月15日')", "var hrs =  9;var min = 5;var sec = 7;")), std::nullopt},
        {"Chinese date followed by a blank", gbkPage(script("2010年4月15日 ')")), std::nullopt},
        {"numeric date followed by a blank", gbkPage(script("2010-4-15 ')")),
         "2010-04-15 09:05:07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto text = timeTextFromPage(c.page);
        ASSERT_TRUE(text.has_value());
        const auto parsed = parseDateTimeText(*text);
        EXPECT_EQ(parsed ? std::optional(parsed->iso()) : std::nullopt, c.iso);
    }
}

} // namespace
