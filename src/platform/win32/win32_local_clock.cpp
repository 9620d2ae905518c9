#include "platform/local_clock.h"

#include <windows.h>

namespace corvella::platform {

// Windows answers with the local time under the zone setting of the moment: nothing to watch.
class LocalClock::ZoneWatch {};

LocalClock::LocalClock() = default;

LocalClock::~LocalClock() = default;

void LocalClock::zoneMayHaveChanged()
{
    zoneRead_ = false;
}

common::LocalDateTime LocalClock::now()
{
    SYSTEMTIME local{};
    GetLocalTime(&local);
    return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

} // namespace corvella::platform
