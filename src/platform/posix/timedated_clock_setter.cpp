/*
 * Sets the system clock from a local date and time. The time is first turned into UTC
 * microseconds, and times that do not exist in the local zone are refused. Then timedated's
 * SetTime is called without blocking, on the system bus or a given one. The reply handler reports
 * success, a classified refusal, or, when timedated is absent, the kernel's answer through
 * setThroughKernel. An unreachable bus also goes to setThroughKernel. Each path of setLocalTime
 * calls done once, either at once or from the event loop.
 */
#include "platform/posix/timedated_clock_setter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace corvella::platform::posix {

namespace {

constexpr std::int64_t microsecondsPerSecond = 1'000'000;

// Long enough for the user to type a password into the desktop's authentication dialog.
constexpr int passwordWaitMs = 120'000;

// Qt returns an existing connection when one with the same name is open, so repeated calls for one
// address reuse it.
QDBusConnection busAt(const std::string& address)
{
    if (address.empty())
        return QDBusConnection::systemBus();
    return QDBusConnection::connectToBus(QString::fromStdString(address),
                                         QStringLiteral("corvella-clock-") +
                                             QString::fromStdString(address));
}

} // namespace

std::optional<std::int64_t> utcMicrosecondsFromLocal(const common::LocalDateTime& time)
{
    std::tm fields{};
    // tm counts years from 1900 and months from 0, so these offsets restore the calendar values.
    fields.tm_year = time.year - 1900;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    fields.tm_min = time.minute;
    fields.tm_sec = time.second;
    fields.tm_isdst = -1; // let the zone's rules decide whether summer time applies
    const std::tm asked = fields;

    // A genuine instant one second before 1970 is also -1, so -1 counts as failure only when
    // mktime set errno.
    errno = 0;
    const std::time_t instant = std::mktime(&fields);
    if (instant == static_cast<std::time_t>(-1) && errno != 0)
        return std::nullopt;
    // mktime moves a date that does not exist (31 April, an hour skipped in spring) to one
    // that does; such a time is refused rather than set to a neighbour.
    const bool unchanged = fields.tm_year == asked.tm_year && fields.tm_mon == asked.tm_mon &&
                           fields.tm_mday == asked.tm_mday && fields.tm_hour == asked.tm_hour &&
                           fields.tm_min == asked.tm_min && fields.tm_sec == asked.tm_sec;
    // Normalised fields also catch out-of-range input. For example, second 60 rolls into the next
    // minute, and hour 24 into the next day, so both are refused.
    if (!unchanged)
        return std::nullopt;
    // Whole seconds are scaled up; an instant of 1,000 seconds becomes 1,000,000,000 microseconds.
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
    // Exact names in the list, or any name under the Spawn error prefix, mean timedated is absent.
    // Every other error is treated as a refusal by timedatedRefusal.
    for (const char* name : absent)
        if (errorName == name)
            return true;
    // The bus could not start timedated (no systemd, as in many containers).
    return errorName.starts_with("org.freedesktop.DBus.Error.Spawn.");
}

ClockAnswer timedatedRefusal(const std::string& errorName, const std::string& errorText)
{
    static constexpr struct {
        const char* name;
        ClockRefusal refusal;
    } known[] = {
        {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled", ClockRefusal::AutomaticSync},
        {"org.freedesktop.DBus.Error.AccessDenied", ClockRefusal::NotPermitted},
        {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", ClockRefusal::NotPermitted},
        {"org.freedesktop.PolicyKit1.Error.NotAuthorized", ClockRefusal::NotPermitted},
        {"org.freedesktop.PolicyKit1.Error.Cancelled", ClockRefusal::NotPermitted},
        {"org.freedesktop.DBus.Error.NoReply", ClockRefusal::NoAnswer},
        {"org.freedesktop.DBus.Error.Timeout", ClockRefusal::NoAnswer},
    };
    // Unlisted names map to Other. The text from timedated is passed on unchanged in every case.
    for (const auto& k : known)
        if (errorName == k.name)
            return {k.refusal, errorText};
    return {ClockRefusal::Other, errorText};
}

namespace {

ClockAnswer setThroughKernel(std::int64_t utcMicroseconds,
                             TimedatedClockSetter::KernelFallback kernel)
{
    // With the fallback disabled, the absence of timedated is itself the answer.
    if (kernel == TimedatedClockSetter::KernelFallback::Never)
        return {ClockRefusal::Other, "timedated is not available"};
    timespec instant{}; // local times come in whole seconds
    // Integer division drops any fraction: 1,500,000 microseconds sets 1 second, and tv_nsec stays
    // 0.
    instant.tv_sec = static_cast<std::time_t>(utcMicroseconds / microsecondsPerSecond);
    if (clock_settime(CLOCK_REALTIME, &instant) == 0)
        return {};
    // errno is saved before strerror runs. EPERM, which clock_settime gives to an unprivileged
    // caller, becomes NotPermitted.
    const int error = errno;
    return {error == EPERM ? ClockRefusal::NotPermitted : ClockRefusal::Other,
            std::strerror(error)};
}

} // namespace

void TimedatedClockSetter::setLocalTime(const common::LocalDateTime& time, Done done)
{
    const auto utc = utcMicrosecondsFromLocal(time);
    if (!utc) {
        done({ClockRefusal::Impossible, {}});
        return;
    }
    auto bus = busAt(busAddress_);
    // A bus that cannot be reached is handled like an absent service and goes to the kernel path.
    if (!bus.isConnected()) {
        done(setThroughKernel(*utc, kernel_));
        return;
    }
    auto message =
        QDBusMessage::createMethodCall("org.freedesktop.timedate1", "/org/freedesktop/timedate1",
                                       "org.freedesktop.timedate1", "SetTime");
    // SetTime takes usec_utc, relative and interactive. Relative false makes the value an absolute
    // time, and interactive true lets polkit ask the user.
    const bool relative = false;
    const bool interactive = true;
    message << qlonglong{*utc} << relative << interactive;
    message.setInteractiveAuthorizationAllowed(true);
    // The answer may wait for the user's password: it is taken from the event loop.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, passwordWaitMs),
                                                QCoreApplication::instance());
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher,
        [kernel = kernel_, utc = *utc, done = std::move(done)](QDBusPendingCallWatcher* call) {
            // deleteLater is used rather than delete because the watcher is still emitting
            // finished.
            call->deleteLater();
            const QDBusMessage reply = call->reply();
            // Any reply that is not an error counts as success.
            if (reply.type() != QDBusMessage::ErrorMessage) {
                done({});
                return;
            }
            const std::string name = reply.errorName().toStdString();
            if (timedatedUnavailable(name))
                done(setThroughKernel(utc, kernel));
            else
                done(timedatedRefusal(name, reply.errorMessage().toStdString()));
        });
}

} // namespace corvella::platform::posix
