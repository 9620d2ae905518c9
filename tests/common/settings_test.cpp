/*
 * Tests that Settings takes each value from its own environment variable and falls back to a
 * default when the variable is unset. fromLookup takes a function from variable name to optional
 * value, so tests feed it a std::map instead of the process environment. fromEnvironment is
 * checked once against the real environment. An empty value counts as set and replaces the
 * default.
 */
#include "common/settings.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>
#include <map>

using corvella::common::Settings;

namespace {

// A missing key answers std::nullopt, meaning unset, while a key mapped to "" is set and empty.
Settings fromMap(const std::map<std::string, std::string>& values)
{
    return Settings::fromLookup([&](const char* name) -> std::optional<std::string> {
        const auto found = values.find(name);
        if (found == values.end())
            return std::nullopt;
        return found->second;
    });
}

TEST(Settings, UnsetVariablesGiveTheBuildTimeDefaults)
{
    const Settings s = fromMap({});
    // The EXPECTED_ macros come from outside this file, so the test follows whatever defaults the
    // build configured.
    EXPECT_EQ(s.manifestUrl, EXPECTED_MANIFEST_URL);
    EXPECT_EQ(s.timeUrl, EXPECTED_TIME_URL);
    EXPECT_EQ(s.catalogPassword, EXPECTED_CATALOG_PASSWORD);
    EXPECT_EQ(s.addressPassword, EXPECTED_ADDRESS_PASSWORD);
    EXPECT_EQ(s.updatePublicKey, EXPECTED_UPDATE_PUBLIC_KEY);
    EXPECT_EQ(s.profileRoot, "");
    EXPECT_EQ(s.platform, "");
    EXPECT_EQ(s.recordFile, "");
    EXPECT_FALSE(s.recording());
}

TEST(Settings, EachVariableOverridesItsOwnValueOnly)
{
    const Settings defaults = fromMap({});
    const struct {
        const char* variable;
        // A pointer to member lets one loop pair each variable with its own field.
        std::string Settings::*member;
    } cases[] = {
        {"CORVELLA_MANIFEST_URL", &Settings::manifestUrl},
        {"CORVELLA_TIME_URL", &Settings::timeUrl},
        {"CORVELLA_CATALOG_PASSWORD", &Settings::catalogPassword},
        {"CORVELLA_ADDRESS_PASSWORD", &Settings::addressPassword},
        {"CORVELLA_UPDATE_PUBLIC_KEY", &Settings::updatePublicKey},
        {"CORVELLA_PROFILE_ROOT", &Settings::profileRoot},
        {"CORVELLA_PLATFORM", &Settings::platform},
        {"CORVELLA_RECORD_FILE", &Settings::recordFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        // Each variable is tried with text and with an empty value. Every other field must still
        // equal its default, so no variable leaks into another field.
        for (const std::string value : {"override 值", ""}) {
            const Settings s = fromMap({{c.variable, value}});
            for (const auto& other : cases)
                EXPECT_EQ(s.*other.member,
                          other.member == c.member ? value : defaults.*other.member);
        }
    }
}

TEST(Settings, RecordingOnlyForTheExactPlatformName)
{
    // Letter case and a trailing blank are not ignored.
    EXPECT_TRUE(fromMap({{"CORVELLA_PLATFORM", "recording"}}).recording());
    for (const char* other : {"Recording", "recording ", "posix"})
        EXPECT_FALSE(fromMap({{"CORVELLA_PLATFORM", other}}).recording()) << other;
}

TEST(Settings, FromEnvironmentReadsTheProcessEnvironment)
{
    // qputenv takes the system's 8-bit code page: UTF-8 here, a GBK one on a Chinese Windows.
    qputenv("CORVELLA_RECORD_FILE", QStringLiteral("记录.txt").toLocal8Bit());
    // Cleared so the empty platform expectation does not depend on the runner's environment.
    qunsetenv("CORVELLA_PLATFORM");
    const Settings s = Settings::fromEnvironment();
    // Unset right after reading, so later tests in the process do not see the record file.
    qunsetenv("CORVELLA_RECORD_FILE");
    EXPECT_EQ(s.recordFile, "记录.txt");
    EXPECT_EQ(s.platform, "");
}

} // namespace
