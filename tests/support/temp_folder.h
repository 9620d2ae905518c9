#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvella::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Names and the paths given back are UTF-8, as the programs' own strings.
    std::string file(std::string_view name) const;
    // Writes bytes to a file in the folder and returns its path.
    std::string write(std::string_view name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);

} // namespace corvella::testing
