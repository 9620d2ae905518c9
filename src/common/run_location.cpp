/*
 * Splits an executable path at its last '/' into directory and name, then builds data-file paths
 * inside that directory.
 */
#include "common/run_location.h"

namespace corvella::common {

RunLocation RunLocation::fromExecutablePath(std::string_view path)
{
    const auto cut = path.find_last_of('/');
    if (cut == std::string_view::npos)
        return {".", std::string(path)};
    // A cut at 0, as in "/run", keeps "/" as the directory rather than an empty string.
    return {cut == 0 ? std::string("/") : std::string(path.substr(0, cut)),
            std::string(path.substr(cut + 1))};
}

std::string RunLocation::file(std::string_view name) const
{
    std::string path = directory;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

} // namespace corvella::common
