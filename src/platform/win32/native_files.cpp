/*
 * Opens files and zip archives by wide-character path on Windows, so names outside the ANSI code
 * page work.
 */
#include "platform/native_files.h"

#include <string>

// Windows' headers need <windows.h> before them.
// clang-format off
#include <windows.h>
#include <unzip.h>
#include <zip.h>
#include <iowin32.h>
// clang-format on

namespace corvella::platform {

std::FILE* openFile(const std::filesystem::path& path, const char* mode)
{
    // Widens the mode byte by byte, which holds for the ASCII mode strings fopen takes.
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wideMode.c_str());
}

void* openZipForReading(const std::filesystem::path& path)
{
    zlib_filefunc64_def files;
    // Routes minizip's file access through its Win32 wide-character functions, so path.c_str(), a
    // wchar_t string on Windows, is taken as a wide path.
    fill_win32_filefunc64W(&files);
    return unzOpen2_64(path.c_str(), &files);
}

void* createZip(const std::filesystem::path& path)
{
    zlib_filefunc64_def files;
    fill_win32_filefunc64W(&files);
    // APPEND_STATUS_CREATE makes a new archive.
    return zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &files);
}

} // namespace corvella::platform
