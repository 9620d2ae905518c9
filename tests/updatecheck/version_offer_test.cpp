/*
 * Checks when a manifest version offers an update over the running one, and how release notes turn
 * their line mark into CR LF, each through a table of cases.
 */
#include "updatecheck/version_offer.h"

#include <gtest/gtest.h>

namespace corvella::updatecheck {
namespace {

TEST(OffersUpdate, ComparesTheVersionTextsByteByByte)
{
    const struct {
        const char* manifest;
        bool offered;
    } cases[] = {
        {"1.0.0.7", true},   {"1.0.1", true},    {"1.0.0.6", false},
        {"1.0.0.10", false}, {"1.0.0.6 ", true}, {"", false},
        {"1.0.0", false},    {"2", true},        {"\xe7\x89\x88", true}, // bytes above 0x7f
    };
    for (const auto& c : cases)
        EXPECT_EQ(offersUpdate(c.manifest, "1.0.0.6"), c.offered) << '"' << c.manifest << '"';
}

TEST(ReleaseNotes, TheMarkBecomesALineBreak)
{
    // The mark is backslash, r, backslash, and each one found becomes CR LF. Its closing backslash
    // is not reused, so "\\r\\r\\" leaves "r\\" behind, and "\\R\\" is matched only in lower case.
    const struct {
        const char* notes;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"修复错误\\r\\新增功能", "修复错误\r\n新增功能"},
        {"a\\r\\n", "a\r\nn"},
        {"a\\R\\b", "a\\R\\b"},
        {"\\r\\r\\", "\r\nr\\"},
        {"\\r\\\\r\\", "\r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(releaseNotesText(c.notes), c.shown) << c.notes;
    EXPECT_EQ(updateQuestion(""), "发现有新的版本可以更新，本次更新了如下内容：\r\n\r\n");
}

} // namespace
} // namespace corvella::updatecheck
