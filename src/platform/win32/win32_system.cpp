#include "platform/desktop_apps.h"
#include "platform/file_stamp.h"
#include "platform/memory.h"
#include "platform/system.h"
#include "platform/tune_render.h"
#include "platform/win32/wide_text.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace corvella::platform {

std::vector<std::string> programArguments(int, char**)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> words(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    std::vector<std::string> arguments;
    for (int i = 0; words && i < count; ++i)
        arguments.push_back(win32::fromWide(words.get()[i]));
    return arguments;
}

std::string programFileName(const std::string& name)
{
    return name + ".exe";
}

std::string currentExecutablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            // The program's paths use '/', which every Windows call takes as well.
            std::replace(path.begin(), path.end(), L'\\', L'/');
            return win32::fromWide(path);
        }
        path.resize(path.size() * 2);
    }
}

// Windows has no exec: the program is started anew and this process ends.
void replaceProcess(const std::string& program)
{
    std::wstring line = L"\"" + win32::toWide(program) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
        return;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    ExitProcess(0);
}

bool changeCurrentDirectory(const std::string& folder)
{
    return SetCurrentDirectoryW(win32::toWide(folder).c_str()) != 0;
}

std::optional<FileStamp> regularFileStamp(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(win32::toWide(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    const auto size = (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // 100 ns steps since 1601.
    const auto ticks = (static_cast<long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                       data.ftLastWriteTime.dwLowDateTime;
    return FileStamp{size, ticks * 100};
}

// What the shell runs as a program, by its extension.
bool isExecutableFile(const std::string& path)
{
    const auto stamp = regularFileStamp(path);
    const auto dot = path.find_last_of(".\\/");
    if (!stamp || dot == std::string::npos || path[dot] != '.')
        return false;
    std::string extension = path.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".exe" || extension == ".com" || extension == ".bat" || extension == ".cmd";
}

void trimMemory()
{
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

// Desktop entries are a Linux desktop's; Windows starts a browser through the shell.
std::optional<std::string> defaultWebBrowserLauncher()
{
    return std::nullopt;
}

// The tunes play through Windows' MIDI out, which renders nothing offline.
std::optional<RenderedTune> renderTuneOffline(std::string_view)
{
    return std::nullopt;
}

} // namespace corvella::platform
