/*
 * Passes lookups to the real finder and records only the terminations it would carry out.
 */
#include "platform/recording_process_control.h"

namespace corvella::platform {

std::optional<int> RecordingProcessControl::pidOfExecutable(const std::string& nameIgnoringCase)
{
    return finder_.pidOfExecutable(nameIgnoringCase);
}

void RecordingProcessControl::terminate(int pid)
{
    // A pid the finder would refuse, such as the system's first process or this one, leaves no
    // line.
    if (finder_.wouldTerminate(pid))
        writer_.append({"terminate", std::to_string(pid)});
}

bool RecordingProcessControl::wouldTerminate(int pid)
{
    return finder_.wouldTerminate(pid);
}

} // namespace corvella::platform
