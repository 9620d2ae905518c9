#pragma once

#include <cstdio>
#include <filesystem>

namespace corvella::platform {

// Opens a file through the C library under the path's own spelling, so that names outside
// the system's narrow code page open too (Windows takes UTF-16 paths). Null and errno set on
// failure, as std::fopen.
std::FILE* openFile(const std::filesystem::path& path, const char* mode);

// Opens a ZIP archive for reading with minizip (an unzFile), the same way; null on failure.
void* openZipForReading(const std::filesystem::path& path);

// Creates a ZIP archive for writing with minizip (a zipFile), replacing any file of that name,
// the same way; null on failure.
void* createZip(const std::filesystem::path& path);

} // namespace corvella::platform
