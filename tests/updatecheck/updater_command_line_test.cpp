/*
 * Tests how the updater's command line is built, split and accepted. updaterCommandLine quotes the
 * updater's path and appends launchWord and launchToken; updaterArguments splits a GBK line into
 * the arguments after the program name; acceptsCommandLine requires the GBK form of launchWord as
 * the first argument with at least one more after it. acceptsArguments makes the matching check on
 * an argv that arrives in UTF-8.
 */
#include "common/gbk.h"
#include "updatecheck/updater_command_line.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace corvella::updatecheck {
namespace {

using Arguments = std::vector<std::string>;
using namespace std::string_literals;

// GBK bytes of launchWord, the form a command line must carry.
const std::string word = common::utf8ToGbk(launchWord);

TEST(UpdaterCommandLine, WordAndTokenHaveTheirForms)
{
    // Ten bytes with a byte of 0x81 or more at each even offset, as five double-byte GBK
    // characters would have.
    ASSERT_EQ(word.size(), 10u);
    for (std::size_t i = 0; i < word.size(); i += 2)
        EXPECT_GE(static_cast<unsigned char>(word[i]), 0x81) << "byte " << i;
    const std::string_view token = launchToken;
    // Five lowercase letters followed by seven digits.
    ASSERT_EQ(token.size(), 12u);
    EXPECT_TRUE(
        std::all_of(token.begin(), token.begin() + 5, [](char c) { return c >= 'a' && c <= 'z'; }));
    EXPECT_TRUE(
        std::all_of(token.begin() + 5, token.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

TEST(UpdaterCommandLine, BuiltLineQuotesThePathAndIsAccepted)
{
    // The path is quoted even without blanks; the built line carries the word in UTF-8, so it is
    // converted to GBK before the split below.
    EXPECT_EQ(updaterCommandLine("/opt/corvella/update"),
              "\"/opt/corvella/update\" "s + launchWord + " " + launchToken);
    for (const char* path : {"/opt/my apps/update", "/opt/程序 目录/update", "/run/update"}) {
        const std::string line = common::utf8ToGbk(updaterCommandLine(path));
        EXPECT_EQ(updaterArguments(line), (Arguments{word, launchToken})) << path;
        EXPECT_TRUE(acceptsCommandLine(line)) << path;
    }
}

TEST(UpdaterCommandLine, Splitting)
{
    const struct {
        std::string line;
        Arguments expected;
    } cases[] = {
        {"prog a b", {"a", "b"}},
        {"\"C:\\my dir\\update.exe\" a b", {"a", "b"}},
        {"\"prog\"a b", {"a", "b"}},
        {"\"prog  a b", {}},
        {"my dir/update a b", {"dir/update", "a", "b"}},
        {"prog\ta", {}}, // the program name ends at a blank only
        {"prog a\tb\nc\x01"s + "d\x1f" + "e\x7f" + "f!g", {"a", "b", "c", "d", "e\x7f" + "f!g"s}},
        {"prog a\0b"s, {"a", "b"}},
        {"prog \"a b\"c \"\" d\"e\"", {"a b", "c", "", "d", "e"}},
        {"prog \"a b", {"a b"}},
        // A trail byte equal to a blank or a quote belongs to its character.
        {"prog \x81 a\x81\"b", {"\x81 a\x81\"b"}},
        {"prog \"a\x81\" b\"", {"a\x81\" b"}},
        {"pr\x81 og a b", {"a", "b"}},
        {"\"pr\x81\"og\" a b", {"a", "b"}},
        {"prog a \x81", {"a", "\x81"}},
    };
    // The program name ends at the first blank or its closing quote, an unclosed quote takes the
    // whole line, and a tab does not end it. Between arguments, blanks, control bytes below 0x20
    // and NUL separate, while 0x7f and punctuation do not; a quote both ends the current argument
    // and starts the next, so "a b"c gives "a b" and "c".
    for (const auto& c : cases)
        EXPECT_EQ(updaterArguments(c.line), c.expected) << c.line;
}

TEST(UpdaterCommandLine, LoneLeadByteAtTheEndStaysInsideTheLine)
{
    const std::string memory = "prog a\x81\"b\"";
    const std::string_view line = std::string_view(memory).substr(0, 7);
    // The view stops just after a lead byte; the split keeps that byte in the argument and never
    // reads the quote that lies past the view's end in memory.
    EXPECT_EQ(updaterArguments(line), (Arguments{"a\x81"}));
}

TEST(UpdaterCommandLine, Acceptance)
{
    const struct {
        std::string line;
        bool accepted;
    } cases[] = {
        {"update " + word, false},
        {"update " + word + " x", true},
        {"update " + word + " " + launchToken, true},
        {"update " + word + " \"\"", true},
        {"update \"" + word + "\"\t\"any thing\"", true},
        {"update x " + word, false},
        {"update " + word + "x y", false},
        {"update " + word.substr(0, 8) + " y", false},
        {"update \"" + word + " y\"", false},
        {"\"/opt/my apps/update\" " + word + " x", true},
        {"/opt/my apps/update " + word + " x", false},
        {"update " + common::utf8ToGbk("在线升级") + " x", false},
        {"update " + std::string(launchWord) + " x", false}, // UTF-8 bytes, not GBK
        {"", false},
    };
    // The word must be exactly the first argument and must be followed by another, which may be
    // empty; quotes around either do not matter, but an unquoted path with a blank leaves part of
    // it as the first argument.
    for (const auto& c : cases)
        EXPECT_EQ(acceptsCommandLine(c.line), c.accepted) << c.line;
}

TEST(UpdaterCommandLine, AnyDifferingByteRefuses)
{
    for (std::size_t i = 0; i < word.size(); ++i) {
        std::string changed = word;
        // Flipping the low bit of any single byte, lead or trail, must make the line refused.
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        EXPECT_FALSE(acceptsCommandLine("update " + changed + " x")) << "byte " << i;
    }
}

TEST(UpdaterCommandLine, LongLines)
{
    // 10 000 bytes after the word are still accepted, while 10 001 lead bytes, or a quote followed
    // by 10 000 blanks and no closing quote, are refused.
    EXPECT_TRUE(acceptsCommandLine("update " + word + " " + std::string(10'000, 'x')));
    EXPECT_FALSE(acceptsCommandLine("update " + std::string(10'001, '\x81')));
    EXPECT_FALSE(acceptsCommandLine("\"" + std::string(10'000, ' ')));
}

TEST(UpdaterCommandLine, ArgumentVector)
{
    const struct {
        Arguments argv;
        bool accepted;
    } cases[] = {
        {{"update", launchWord, launchToken}, true},
        {{"update", launchWord, ""}, true},
        {{"update", launchWord}, false},
        {{"update"}, false},
        {{}, false},
        {{"update", launchToken, launchWord}, false},
        {{"update", std::string(launchWord) + " ", "x"}, false},
        {{"update", word, "x"}, false}, // argv arrives in UTF-8
    };
    // argv[1] must equal launchWord in UTF-8 with nothing added, and argv[2] must be present but
    // may be empty; the token first, a trailing blank or the GBK bytes all refuse.
    for (const auto& c : cases)
        EXPECT_EQ(acceptsArguments(c.argv), c.accepted) << testing::PrintToString(c.argv);
}

} // namespace
} // namespace corvella::updatecheck
