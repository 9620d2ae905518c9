#include "platform/recording_clock_setter.h"

namespace corvella::platform {

bool RecordingClockSetter::setLocalTime(const common::LocalDateTime& time)
{
    writer_.append({"clock", time.iso()});
    return true;
}

} // namespace corvella::platform
