#pragma once

#include <string>
#include <vector>

namespace corvella::platform {

// Writes everything cached for the file systems that hold these paths through to the disk,
// each file system once; false when any of them failed.
bool syncFileSystems(const std::vector<std::string>& paths);

} // namespace corvella::platform
