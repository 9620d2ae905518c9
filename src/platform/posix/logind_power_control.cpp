#include "platform/posix/logind_power_control.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace corvella::platform::posix {

void LogindPowerControl::request(PowerAction action, bool /*force*/)
{
    auto bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    auto message = QDBusMessage::createMethodCall(
        "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
        action == PowerAction::Restart ? "Reboot" : "PowerOff");
    const bool interactive = false;
    message << interactive;
    // The reply is awaited only so that a refusal is not left in flight; it is not reported.
    bus.call(message);
}

} // namespace corvella::platform::posix
