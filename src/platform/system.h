#pragma once

#include <string>

namespace corvella::platform {

// Full path of the running executable.
std::string currentExecutablePath();

// Makes a folder the process's current folder; false when that fails.
bool changeCurrentDirectory(const std::string& folder);

} // namespace corvella::platform
