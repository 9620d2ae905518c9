#include "platform/posix/timedated_clock_setter.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <cerrno>
#include <ctime>

namespace corvella::platform::posix {

namespace {

constexpr std::int64_t microsecondsPerSecond = 1'000'000;

// Long enough for the user to type a password into the desktop's authentication dialog.
constexpr int passwordWaitMs = 120'000;

enum class Outcome { Set, Refused, Unavailable };

Outcome setThroughTimedated(std::int64_t utcMicroseconds)
{
    auto bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return Outcome::Unavailable;
    auto message =
        QDBusMessage::createMethodCall("org.freedesktop.timedate1", "/org/freedesktop/timedate1",
                                       "org.freedesktop.timedate1", "SetTime");
    const bool relative = false;
    const bool interactive = true;
    message << qlonglong{utcMicroseconds} << relative << interactive;
    message.setInteractiveAuthorizationAllowed(true);
    const auto reply = bus.call(message, QDBus::Block, passwordWaitMs);
    if (reply.type() != QDBusMessage::ErrorMessage)
        return Outcome::Set;
    return timedatedUnavailable(reply.errorName().toStdString()) ? Outcome::Unavailable
                                                                 : Outcome::Refused;
}

bool setThroughKernel(std::int64_t utcMicroseconds)
{
    timespec instant{}; // local times come in whole seconds
    instant.tv_sec = static_cast<std::time_t>(utcMicroseconds / microsecondsPerSecond);
    return clock_settime(CLOCK_REALTIME, &instant) == 0;
}

} // namespace

std::optional<std::int64_t> utcMicrosecondsFromLocal(const common::LocalDateTime& time)
{
    std::tm fields{};
    fields.tm_year = time.year - 1900;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    fields.tm_min = time.minute;
    fields.tm_sec = time.second;
    fields.tm_isdst = -1; // let the zone's rules decide whether summer time applies
    const std::tm asked = fields;

    errno = 0;
    const std::time_t instant = std::mktime(&fields);
    if (instant == static_cast<std::time_t>(-1) && errno != 0)
        return std::nullopt;
    // mktime moves a date that does not exist (31 April, an hour skipped in spring) to one
    // that does; such a time is refused rather than set to a neighbour.
    const bool unchanged = fields.tm_year == asked.tm_year && fields.tm_mon == asked.tm_mon &&
                           fields.tm_mday == asked.tm_mday && fields.tm_hour == asked.tm_hour &&
                           fields.tm_min == asked.tm_min && fields.tm_sec == asked.tm_sec;
    if (!unchanged)
        return std::nullopt;
    return static_cast<std::int64_t>(instant) * microsecondsPerSecond;
}

bool timedatedUnavailable(const std::string& errorName)
{
    static constexpr const char* absent[] = {
        "org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
        "org.freedesktop.DBus.Error.UnknownObject",  "org.freedesktop.DBus.Error.UnknownInterface",
        "org.freedesktop.DBus.Error.UnknownMethod",  "org.freedesktop.DBus.Error.NoServer",
        "org.freedesktop.DBus.Error.Disconnected",
    };
    for (const char* name : absent)
        if (errorName == name)
            return true;
    // The bus could not start timedated (no systemd, as in many containers).
    return errorName.starts_with("org.freedesktop.DBus.Error.Spawn.");
}

bool TimedatedClockSetter::setLocalTime(const common::LocalDateTime& time)
{
    const auto utc = utcMicrosecondsFromLocal(time);
    if (!utc)
        return false;
    switch (setThroughTimedated(*utc)) {
    case Outcome::Set: return true;
    case Outcome::Refused: return false;
    case Outcome::Unavailable: break;
    }
    return setThroughKernel(*utc);
}

} // namespace corvella::platform::posix
