/*
 * Checks splitWindowsCommandLine against the Windows rules for splitting one command line into
 * arguments. There is a table for blank input, one for the program name and one for later
 * arguments. The program name ends at the first blank outside quotes or at a closing quote, and
 * backslashes in it stay as they are. Later arguments follow the backslash-before-quote and
 * doubled-quote rules. Each loop puts its line into SCOPED_TRACE, so a failed match names the
 * input.
 */
#include "common/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using corvella::common::splitWindowsCommandLine;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// One input line and the argument list it must split into, compared element by element.
struct Case {
    const char* line;
    std::vector<std::string> arguments;
};

TEST(SplitWindowsCommandLine, BlankLinesGiveNoArguments)
{
    for (const char* line : {"", " ", " \t  "}) {
        SCOPED_TRACE(line);
        EXPECT_THAT(splitWindowsCommandLine(line), IsEmpty());
    }
}

TEST(SplitWindowsCommandLine, ProgramNameKnowsNoEscapes)
{
    // In the name a quote only toggles quoting. In "a\"b c the quote after the backslash closes
    // the name at a\, and b becomes an argument of its own. After "a" the next character likewise
    // starts a new argument.
    const Case cases[] = {
        {"notepad", {"notepad"}},
        {"  \tnotepad  ", {"notepad"}},
        {R"("C:\Program Files\a.exe" x)", {R"(C:\Program Files\a.exe)", "x"}},
        {R"(C:\dir\a.exe)", {R"(C:\dir\a.exe)"}},
        {R"(a\"b c)", {R"(a\"b)", "c"}},
        {R"("a\"b c)", {R"(a\)", "b", "c"}},
        {R"("unterminated name)", {"unterminated name"}},
        {R"("" x)", {"", "x"}},
        {R"("a"b c)", {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_THAT(splitWindowsCommandLine(c.line), ElementsAreArray(c.arguments));
    }
}

TEST(SplitWindowsCommandLine, ArgumentsFollowQuoteAndBackslashRules)
{
    // Traced example: in a\\\\"b c" d the four backslashes before the quote halve to two, and the
    // quote opens quoting, giving a\\b c. Odd counts leave one literal quote, so a\\\"b gives
    // a\"b. Backslashes not before a quote stay untouched. A doubled quote inside quotes yields
    // one quote and quoting goes on, so "a"" b" gives a" b.
    const Case cases[] = {
        {"explorer https://x/?a=1&b=2", {"explorer", "https://x/?a=1&b=2"}},
        {"p a\tb \t c", {"p", "a", "b", "c"}},
        {R"(p "a b" c)", {"p", "a b", "c"}},
        {R"(p a"b c"d)", {"p", "ab cd"}},
        {R"(p "")", {"p", ""}},
        {R"(p a""b)", {"p", "ab"}},
        {R"(p "a""b")", {"p", R"(a"b)"}},
        {R"(p "a"" b")", {"p", R"(a" b)"}},
        {R"(p a\\\"b)", {"p", R"(a\"b)"}},
        {R"(p a\\\\"b c" d)", {"p", R"(a\\b c)", "d"}},
        {R"(p a\"b)", {"p", R"(a"b)"}},
        {R"(p a\\b\c)", {"p", R"(a\\b\c)"}},
        {R"(p a\)", {"p", R"(a\)"}},
        {R"(p "a\\" b)", {"p", R"(a\)", "b"}},
        {R"(p "a\" b)", {"p", R"(a" b)"}},
        {R"(p "unterminated  arg)", {"p", "unterminated  arg"}},
        {"p 程序 \"已经 运行\"", {"p", "程序", "已经 运行"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_THAT(splitWindowsCommandLine(c.line), ElementsAreArray(c.arguments));
    }
}

} // namespace
