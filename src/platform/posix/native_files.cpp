/*
 * Opens plain files and zip archives for reading or creation, passing each path's native narrow
 * string straight to the C calls.
 */
#include "platform/native_files.h"

#include <unzip.h>
#include <zip.h>

namespace corvella::platform {

std::FILE* openFile(const std::filesystem::path& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

void* openZipForReading(const std::filesystem::path& path)
{
    return unzOpen64(path.c_str());
}

// APPEND_STATUS_CREATE makes a new archive rather than adding to one.
void* createZip(const std::filesystem::path& path)
{
    return zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
}

} // namespace corvella::platform
