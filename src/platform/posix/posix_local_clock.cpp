#include "platform/local_clock.h"

#include <QFileSystemWatcher>

#include <ctime>

namespace corvella::platform {

// The zone setting is /etc/localtime, usually a link that a new setting replaces: only its
// folder sees that. The watch costs nothing until something in the folder changes.
class LocalClock::ZoneWatch {
public:
    explicit ZoneWatch(LocalClock& clock)
    {
        watcher_.addPath(QStringLiteral("/etc"));
        QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged,
                         [&clock] { clock.zoneMayHaveChanged(); });
    }

private:
    QFileSystemWatcher watcher_;
};

LocalClock::LocalClock() : watch_(std::make_unique<ZoneWatch>(*this)) {}

LocalClock::~LocalClock() = default;

void LocalClock::zoneMayHaveChanged()
{
    zoneRead_ = false;
}

common::LocalDateTime LocalClock::now()
{
    // tzset() looks at the zone file on every call; localtime_r() alone keeps what it read.
    if (!zoneRead_) {
        ::tzset();
        zoneRead_ = true;
    }
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

} // namespace corvella::platform
