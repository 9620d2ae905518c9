#pragma once

#include "platform/launcher.h"
#include "platform/posix/desktop_tools.h"

#include <string>
#include <utility>
#include <vector>

namespace corvella::platform::posix {

// The arguments a Windows command line becomes here: "explorer X" asks the desktop's
// default opener for X; a control panel becomes the desktop's settings tool. Empty when there
// is nothing to start.
std::vector<std::string> launchArguments(const std::string& commandLine, const Desktop& desktop);

// The arguments that open a file through the shell: the desktop's tool for a Windows tool's
// name, the file itself when it is a program the user may run, else the default opener. Empty
// when there is nothing to start.
std::vector<std::string> openArguments(const std::string& file, const Desktop& desktop);

// Starts detached processes directly (no shell), so nothing in a command line is
// interpreted twice; a failure to start is silent, as users of the launcher expect.
class PosixLauncher final : public Launcher {
public:
    explicit PosixLauncher(Desktop desktop = Desktop::current()) : desktop_(std::move(desktop)) {}
    void runProgram(const std::string& commandLine) override;
    void openThroughShell(const std::string& file) override;
    bool startProgram(const std::string& program,
                      const std::vector<std::string>& arguments) override;

private:
    Desktop desktop_;
};

} // namespace corvella::platform::posix
