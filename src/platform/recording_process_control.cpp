#include "platform/recording_process_control.h"

namespace corvella::platform {

std::optional<int> RecordingProcessControl::pidOfExecutable(const std::string& nameIgnoringCase)
{
    return finder_.pidOfExecutable(nameIgnoringCase);
}

void RecordingProcessControl::terminate(int pid)
{
    writer_.append({"terminate", std::to_string(pid)});
}

} // namespace corvella::platform
