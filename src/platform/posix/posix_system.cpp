#include "platform/system.h"

#include <filesystem>

namespace corvella::platform {

std::string currentExecutablePath()
{
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

bool changeCurrentDirectory(const std::string& folder)
{
    std::error_code error;
    std::filesystem::current_path(folder, error);
    return !error;
}

} // namespace corvella::platform
