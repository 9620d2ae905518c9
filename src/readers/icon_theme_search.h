#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace corvella::readers {

// The folders in which icons named by a theme name (Icon=firefox) are looked for.
struct IconSearchPaths {
    std::vector<std::filesystem::path> themeBases; // each may hold hicolor/<size>/apps
    std::vector<std::filesystem::path> pixmapFolders;

    // $HOME/.icons, $XDG_DATA_HOME/icons and each of $XDG_DATA_DIRS/icons (by default
    // /usr/local/share and /usr/share), then /usr/share/pixmaps.
    static IconSearchPaths fromEnvironment();
};

// The file for a theme icon name in the hicolor theme, 32x32 first, then scalable, then the
// nearest larger size, then the nearest smaller; earlier bases win between equal sizes. Then
// the pixmap folders. A name may carry a .png/.svg/.xpm ending, which is ignored.
std::optional<std::filesystem::path> findThemeIconFile(std::string_view name,
                                                       const IconSearchPaths& paths);

} // namespace corvella::readers
