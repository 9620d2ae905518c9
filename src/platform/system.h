#pragma once

#include <string>
#include <vector>

namespace corvella::platform {

// The program's arguments as UTF-8, its own name first. Windows hands main() the arguments
// in the ANSI code page, which cannot hold every name; its wide command line holds them whole.
std::vector<std::string> programArguments(int argc, char** argv);

// The file name the system gives a program of this name: "name.exe" on Windows.
std::string programFileName(const std::string& name);

// Full path of the running executable.
std::string currentExecutablePath();

// Makes a folder the process's current folder; false when that fails.
bool changeCurrentDirectory(const std::string& folder);

// Runs the program in place of this process, with no arguments, as when it is started anew.
// Returns only when that fails.
void replaceProcess(const std::string& program);

} // namespace corvella::platform
