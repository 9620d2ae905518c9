#pragma once

#include <string>

namespace corvella::platform {

// Starts programs and opens files for the user. Neither reports failure: the product
// never tells whether a start worked.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Runs a command line as written for Windows (program name first; quoting rules of
    // Windows); the program "explorer" opens its argument with the desktop's default opener.
    virtual void runProgram(const std::string& commandLine) = 0;
    // Opens a file, folder or address with the desktop's default handler; a program is run.
    virtual void openThroughShell(const std::string& file) = 0;
};

} // namespace corvella::platform
