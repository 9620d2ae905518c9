#pragma once

#include <string>

namespace corvella::platform {

// Writes a file's data and attributes through to the disk; false when that failed.
bool syncFile(const std::string& path);
// Writes a folder's entries through to the disk, so that files renamed into it, or out of it,
// stay so after a power cut; false when that failed.
bool syncFolder(const std::string& path);

} // namespace corvella::platform
