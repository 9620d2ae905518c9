#pragma once

#include <string>
#include <vector>

namespace corvella::platform {

// Starts programs and opens files for the user. Neither runProgram nor openThroughShell reports
// failure: the product never tells whether such a start worked.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Runs a command line as written for Windows (program name first; quoting rules of
    // Windows); the program "explorer" opens its argument with the desktop's default opener.
    virtual void runProgram(const std::string& commandLine) = 0;
    // Opens a file, folder or address with the desktop's default handler; a program is run.
    virtual void openThroughShell(const std::string& file) = 0;
    // Starts a program of our own with these arguments as they stand, no command line to split,
    // so any byte a path may hold (a double quote too) arrives unchanged. True when it started.
    virtual bool startProgram(const std::string& program,
                              const std::vector<std::string>& arguments) = 0;

    // How a start with arguments is written down: the program in double quotes, then each
    // argument after a blank.
    static std::string commandLineOf(const std::string& program,
                                     const std::vector<std::string>& arguments)
    {
        std::string line = "\"" + program + "\"";
        for (const std::string& argument : arguments)
            line += " " + argument;
        return line;
    }
};

} // namespace corvella::platform
