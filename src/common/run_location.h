#pragma once

#include <string>
#include <string_view>

namespace corvella::common {

// Where the running program lives: every data file sits beside the executable.
struct RunLocation {
    std::string directory;      // without a trailing separator
    std::string executableName; // file name with its extension, if any

    static RunLocation fromExecutablePath(std::string_view path);

    // The path of a data file in the run directory.
    std::string file(std::string_view name) const;
};

} // namespace corvella::common
