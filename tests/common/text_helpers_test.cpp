/*
 * Tests trimmed and the ASCII case helpers. trimmed drops only the characters of the given blank
 * set, and only at the two ends. The case helpers treat only A to Z as letters, so folding and
 * comparing leave every byte of 128 and above as it is.
 */
#include "common/ascii_case.h"
#include "common/trimmed.h"

#include <gtest/gtest.h>
#include <string_view>

using corvella::common::asciiLowered;
using corvella::common::equalIgnoringAsciiCase;
using corvella::common::isAsciiAlphanumeric;
using corvella::common::startsWithIgnoringAsciiCase;
using corvella::common::trimmed;

namespace {

TEST(Trimmed, DropsOnlyTheNamedBlanksAtEitherEnd)
{
    struct Case {
        std::string_view text;
        std::string_view blanks;
        std::string_view expected;
    };
    // A tab stays when only a space is named as a blank, and blanks between words are never
    // dropped.
    const Case cases[] = {
        {"", " \t", ""},
        {" \t \t", " \t", ""},
        {"  a b  ", " ", "a b"},
        {"\ta b\t", " ", "\ta b\t"},
        {" \ta\t b \t", " \t", "a\t b"},
        {"\r\nkey = value\f\v", " \t\r\n\f\v", "key = value"},
        {"x", " ", "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trimmed(c.text, c.blanks), c.expected) << '"' << c.text << '"';
}

// Lowering follows A to Z alone, whatever the process locale: bytes of UTF-8 and GBK
// characters stay as they are, and no high byte counts as a letter or digit.
TEST(AsciiCase, FoldsOnlyTheLettersAToZ)
{
    EXPECT_EQ(asciiLowered("SETUP.EXE \xC3\x89\xD7\xCA[Z]@"), "setup.exe \xC3\x89\xD7\xCA[z]@");
    EXPECT_TRUE(equalIgnoringAsciiCase("Index.DAT", "index.dat"));
    // The two texts differ only in a high byte, so ASCII folding must not make them equal.
    EXPECT_FALSE(equalIgnoringAsciiCase("\xC3\x89", "\xC3\xA9"));
    EXPECT_TRUE(startsWithIgnoringAsciiCase("HTTPS://host", "https://"));
    EXPECT_FALSE(startsWithIgnoringAsciiCase("http", "https://"));

    // All 256 byte values are checked, so neither a negative char from a high byte nor a locale
    // table can add a letter or digit.
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool expected = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                              (byte >= 'a' && byte <= 'z');
        EXPECT_EQ(isAsciiAlphanumeric(c), expected) << byte;
    }
}

} // namespace
