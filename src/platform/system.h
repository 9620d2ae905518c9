#pragma once

#include <string>

namespace corvella::platform {

// Full path of the running executable.
std::string currentExecutablePath();

// Makes a folder the process's current folder; false when that fails.
bool changeCurrentDirectory(const std::string& folder);

// Runs the program in place of this process, with no arguments, as when it is started anew.
// Returns only when that fails.
void replaceProcess(const std::string& program);

} // namespace corvella::platform
