/*
 * Process-level helpers for POSIX. Arguments are copied as strings and file names are used
 * unchanged. The running program's path is read from /proc/self/exe, giving an empty string on
 * failure. The process can be replaced with execv, and the working directory changed without
 * throwing.
 */
#include "platform/system.h"

#include <filesystem>
#include <unistd.h>

namespace corvella::platform {

std::vector<std::string> programArguments(int argc, char** argv)
{
    return {argv, argv + argc};
}

std::string programFileName(const std::string& name)
{
    return name;
}

std::string currentExecutablePath()
{
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

void replaceProcess(const std::string& program)
{
    // execv needs a null-terminated argument vector, and here the program path is its only entry,
    // as argv[0]. execv returns only when it fails, and then this function simply returns.
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execv(program.c_str(), arguments);
}

bool changeCurrentDirectory(const std::string& folder)
{
    std::error_code error;
    std::filesystem::current_path(folder, error);
    return !error;
}

} // namespace corvella::platform
