#include "platform/local_clock.h"
#include "platform/posix/timedated_clock_setter.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace corvella::platform::posix {
namespace {

// Puts the process in a time zone for the test's length and back where it was after it.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> old_;
};

constexpr std::int64_t second = 1'000'000;

TEST(LocalTimeToUtc, IsReadInTheProcesssTimeZone)
{
    // Zones written as rules, so that the test needs no time zone database.
    const char* utc = "UTC0";
    const char* beijing = "CST-8";
    const char* berlin = "CET-1CEST,M3.5.0,M10.5.0/3";
    const struct {
        const char* zone;
        common::LocalDateTime local;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {utc, {1970, 1, 1, 0, 0, 0}, 0},
        {utc, {2024, 2, 29, 23, 59, 59}, 1709251199 * second},
        {beijing, {2009, 7, 1, 8, 0, 0}, 1246406400 * second},
        {beijing, {1970, 1, 1, 7, 59, 59}, -1 * second},
        {berlin, {2021, 1, 15, 12, 0, 0}, 1610708400 * second},
        {berlin, {2021, 7, 15, 12, 0, 0}, 1626343200 * second},
        {berlin, {2021, 3, 28, 1, 59, 59}, 1616893199 * second},
        {berlin, {2021, 3, 28, 3, 0, 0}, 1616893200 * second},
        // The hour skipped when summer time begins does not exist.
        {berlin, {2021, 3, 28, 2, 30, 0}, std::nullopt},
        {utc, {2009, 2, 29, 0, 0, 0}, std::nullopt},
        {utc, {2021, 4, 31, 12, 0, 0}, std::nullopt},
        {utc, {2021, 13, 1, 0, 0, 0}, std::nullopt},
        {utc, {2021, 1, 1, 24, 0, 0}, std::nullopt},
        {utc, {2021, 1, 1, 0, 0, 60}, std::nullopt},
    };
    for (const auto& c : cases) {
        const TimeZone zone(c.zone);
        const auto& t = c.local;
        EXPECT_EQ(utcMicrosecondsFromLocal(t), c.expected)
            << c.zone << ' ' << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':'
            << t.minute << ':' << t.second;
    }
}

TEST(TimedatedErrors, AMissingServiceIsUnavailableAnythingElseARefusal)
{
    EXPECT_TRUE(timedatedUnavailable("org.freedesktop.DBus.Error.ServiceUnknown"));
    EXPECT_TRUE(timedatedUnavailable("org.freedesktop.DBus.Error.Spawn.ChildExited"));
    EXPECT_TRUE(timedatedUnavailable("org.freedesktop.DBus.Error.UnknownMethod"));
    EXPECT_FALSE(timedatedUnavailable("org.freedesktop.DBus.Error.AccessDenied"));
    EXPECT_FALSE(
        timedatedUnavailable("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"));
    EXPECT_FALSE(timedatedUnavailable("org.freedesktop.timedate1.AutomaticTimeSyncEnabled"));
    EXPECT_FALSE(timedatedUnavailable("org.freedesktop.DBus.Error.NoReply"));
}

int minuteOfDay(const common::LocalDateTime& time)
{
    return time.hour * 60 + time.minute;
}

// The zone 5 hours east of the first, less the minute that may pass between two readings.
bool fiveHoursEast(const common::LocalDateTime& east, const common::LocalDateTime& west)
{
    const int difference = (minuteOfDay(east) - minuteOfDay(west) + 24 * 60) % (24 * 60);
    return difference == 300 || difference == 301;
}

TEST(LocalClock, KeepsTheZoneItReadUntilTheZoneMayHaveChanged)
{
    const TimeZone utc("UTC0");
    LocalClock clock;
    const auto inUtc = clock.now();
    setenv("TZ", "XXX-5", 1);
    const auto notReadAgain = clock.now();
    clock.zoneMayHaveChanged();
    const auto readAgain = clock.now();

    EXPECT_FALSE(fiveHoursEast(notReadAgain, inUtc));
    EXPECT_TRUE(fiveHoursEast(readAgain, inUtc));
    EXPECT_GE(inUtc.year, 2024);
    EXPECT_TRUE(inUtc.month >= 1 && inUtc.month <= 12 && inUtc.day >= 1 && inUtc.day <= 31);
}

} // namespace
} // namespace corvella::platform::posix
