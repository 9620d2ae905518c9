#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvella::platform {

// Writes everything cached for the file systems that hold these paths through to the disk,
// each file system once; false when any of them failed.
bool syncFileSystems(const std::vector<std::string>& paths);

// Writes the file so that after a crash or a power cut it is either missing or whole: the bytes go
// to the name with ".new" appended, reach the disk, take the file's name in one step, and the
// folder's entry reaches the disk too. A ".new" file left by a crash is never the file itself.
bool writeFileDurably(const std::string& path, std::string_view content);

// Writes the folder's entries (names added, removed, renamed) through to the disk.
bool syncFolder(const std::string& folder);

} // namespace corvella::platform
