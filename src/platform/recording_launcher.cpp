/*
 * Records start requests as run or open lines; nothing is started.
 */
#include "platform/recording_launcher.h"

namespace corvella::platform {

void RecordingLauncher::runProgram(const std::string& commandLine)
{
    writer_.append({"run", commandLine});
}

void RecordingLauncher::openThroughShell(const std::string& file)
{
    writer_.append({"open", file});
}

bool RecordingLauncher::startProgram(const std::string& program,
                                     const std::vector<std::string>& arguments)
{
    // Written as commandLineOf joins them, so this matches a runProgram line; always reports the
    // program started.
    writer_.append({"run", commandLineOf(program, arguments)});
    return true;
}

} // namespace corvella::platform
