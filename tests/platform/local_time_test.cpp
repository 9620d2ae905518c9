/*
 * Checks local time conversion and clock setting. utcMicrosecondsFromLocal is tried in zones set
 * through TZ. TimedatedClockSetter runs against a fake timedated on a private dbus-daemon, so its
 * requests, their arguments and the ClockRefusal each error reply maps to can all be seen.
 * LocalClock is checked to keep its zone until told it may have changed. TimeZone and PrivateBus
 * undo or end what they start when they go out of scope.
 */
#include "platform/local_clock.h"
#include "platform/posix/timedated_clock_setter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>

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
        // Keeps the old TZ, if there is one, so the destructor can restore it or unset it; tzset
        // makes the C library read the new value at once.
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

// Microseconds in one second; results are counted in microseconds.
constexpr std::int64_t second = 1'000'000;

TEST(LocalTimeToUtc, IsReadInTheProcesssTimeZone)
{
    // Zones written as rules, so that the test needs no time zone database.
    const char* utc = "UTC0";
    const char* beijing = "CST-8";
    const char* berlin = "CET-1CEST,M3.5.0,M10.5.0/3";
    // Worked example: 2009-07-01 08:00 at CST-8 is midnight UTC, 1246406400 seconds. In Berlin the
    // clock jumps from 2:00 to 3:00 on the last Sunday of March, so 01:59:59 and 03:00:00 on
    // 2021-03-28 are one second apart. Out-of-range fields, such as 29 February 2009 or second 60,
    // give nothing rather than rolling over.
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
        // A fresh TimeZone for each case, ended at the end of each turn, so every case starts from
        // the old TZ.
        const TimeZone zone(c.zone);
        const auto& t = c.local;
        EXPECT_EQ(utcMicrosecondsFromLocal(t), c.expected)
            << c.zone << ' ' << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':'
            << t.minute << ':' << t.second;
    }
}

TEST(TimedatedErrors, AMissingServiceIsUnavailableAnythingElseARefusal)
{
    // A service that is missing or cannot take the call counts as unavailable. Denials, automatic
    // sync and even a missing reply count as refusals.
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
    // Adding a full day before the modulo keeps the difference in 0..1439 across midnight: west at
    // 22:00 (1320) and east at 03:00 (180) give 300.
    const int difference = (minuteOfDay(east) - minuteOfDay(west) + 24 * 60) % (24 * 60);
    // 301 allows for a minute boundary crossed between the two readings.
    return difference == 300 || difference == 301;
}

// Setting the clock through timedated, against a timedated of the test's own on a private
// message bus: the real clock is never asked, and the kernel is never tried.
// A message bus of the test's own, ended with the object.
class PrivateBus {
public:
    PrivateBus()
    {
        // --print-address=1 writes the bus address to standard output. This waits up to 10 seconds
        // for it, and an empty address marks a bus that did not start.
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (daemon_.waitForStarted() && daemon_.waitForReadyRead(10000))
            address_ = daemon_.readLine().trimmed().toStdString();
    }
    ~PrivateBus()
    {
        // Kills the daemon and then waits for it, so it is gone before the test moves on.
        daemon_.kill();
        daemon_.waitForFinished();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    const std::string& address() const { return address_; }

private:
    QProcess daemon_;
    std::string address_;
};

// Takes SetTime calls and answers them only when told, as timedated does while the desktop
// asks the user for a password.
class FakeTimedated final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Other members are left unhandled. A SetTime call is stored with its arguments and kept
        // open, to be answered later.
        if (message.member() != "SetTime")
            return false;
        calls.push_back(message.arguments());
        // Only the latest call is kept pending; each case answers it before making the next call.
        pending_ = message;
        connection_.emplace(connection);
        return true;
    }
    void answer(const QString& errorName, const QString& errorText)
    {
        // An empty error name gives a plain success reply; any other name gives that error with
        // its text.
        connection_->send(errorName.isEmpty() ? pending_.createReply()
                                              : pending_.createErrorReply(errorName, errorText));
    }

    QList<QVariantList> calls;

private:
    QDBusMessage pending_;
    std::optional<QDBusConnection> connection_;
};

template <typename Done> bool processEventsUntil(Done done)
{
    // Runs the event loop in slices of up to 50 ms until done holds or 10 seconds pass, then
    // returns the last check, so a timeout shows as false.
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

TEST(TimedatedClockSetter, AsksWithoutWaitingAndTellsWhyTheClockWasNotSet)
{
    PrivateBus bus;
    if (bus.address().empty())
        GTEST_SKIP() << "dbus-daemon is not available";
    const QString address = QString::fromStdString(bus.address());
    auto service = QDBusConnection::connectToBus(address, "fake-timedated");
    FakeTimedated timedated;
    ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/timedate1", &timedated));
    ASSERT_TRUE(service.registerService("org.freedesktop.timedate1"));
    const TimeZone zone("UTC0");

    const struct {
        const char* errorName;
        const char* errorText;
        ClockRefusal refusal;
    } cases[] = {
        {"", "", ClockRefusal::None},
        {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
         "Automatic time synchronization is enabled", ClockRefusal::AutomaticSync},
        {"org.freedesktop.PolicyKit1.Error.NotAuthorized", "Not authorized",
         ClockRefusal::NotPermitted},
        {"org.freedesktop.DBus.Error.AccessDenied", "Access denied", ClockRefusal::NotPermitted},
        {"org.example.Strange", "Something strange", ClockRefusal::Other},
    };
    // KernelFallback::Never keeps the setter from trying the kernel clock when timedated does not
    // answer.
    TimedatedClockSetter setter(bus.address(), TimedatedClockSetter::KernelFallback::Never);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorName);
        timedated.calls.clear();
        std::optional<ClockAnswer> answer;
        setter.setLocalTime({2010, 4, 15, 9, 5, 7}, [&](const ClockAnswer& a) { answer = a; });
        // The fake answers on this very thread: had the request blocked it, no call would
        // ever have reached the fake.
        EXPECT_FALSE(answer.has_value());
        ASSERT_TRUE(processEventsUntil([&] { return !timedated.calls.empty(); }));
        EXPECT_FALSE(answer.has_value());
        // 2010-04-15 09:05:07 in UTC0 is 1271322307 seconds, sent in microseconds. Following
        // timedated's SetTime arguments, the other two are relative false and interactive true.
        EXPECT_EQ(timedated.calls.front(),
                  (QVariantList{qlonglong{1271322307000000}, false, true}));

        timedated.answer(c.errorName, c.errorText);
        ASSERT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->refusal, c.refusal);
        // On success no text is checked; on a refusal, systemText is the error text exactly as
        // sent.
        if (c.refusal != ClockRefusal::None) {
            EXPECT_EQ(answer->systemText, c.errorText);
        }
    }
}

TEST(TimedatedClockSetter, ATimeThatDoesNotExistHereIsNotAsked)
{
    const TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // A bus address that cannot be reached, so the answer below must come from the setter alone.
    TimedatedClockSetter setter("unix:path=/nonexistent/bus",
                                TimedatedClockSetter::KernelFallback::Never);
    std::optional<ClockAnswer> answer;
    // 02:30 on 2021-03-28 is skipped in Berlin, so the answer arrives at once, within the call, as
    // Impossible.
    setter.setLocalTime({2021, 3, 28, 2, 30, 0}, [&](const ClockAnswer& a) { answer = a; });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->refusal, ClockRefusal::Impossible);
}

TEST(LocalClock, KeepsTheZoneItReadUntilTheZoneMayHaveChanged)
{
    const TimeZone utc("UTC0");
    LocalClock clock;
    const auto inUtc = clock.now();
    // TZ changes without tzset, and the clock must keep giving UTC until zoneMayHaveChanged is
    // called; XXX-5 is five hours east of UTC.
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
