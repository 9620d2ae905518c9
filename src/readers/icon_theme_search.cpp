/*
 * Turns the environment into a list of icon folders and resolves a launcher's icon name to a file.
 * fromEnvironment gathers the theme bases in priority order and adds the pixmap folders.
 * findThemeIconFile walks each base's hicolor size folders and ranks each folder name with
 * sizeRank. It keeps the apps file from the best-ranked folder, and looks in the pixmap folders
 * only when no theme folder has the name.
 */
#include "readers/icon_theme_search.h"

#include "common/file_paths.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <charconv>
#include <string>
#include <tuple>

namespace corvella::readers {

namespace fs = std::filesystem;

namespace {

constexpr std::array extensions{".png", ".svg", ".xpm"};
constexpr int wantedSize = 32;

std::string environment(const char* name)
{
    return qEnvironmentVariable(name).toStdString();
}

// Lower ranks are better; nullopt for folders that are no size ("symbolic", "NxM", …).
std::optional<std::tuple<int, int>> sizeRank(const std::string& folder)
{
    // Ranks compare as tuples: class first (0 exact, 1 scalable, 2 larger, 3 smaller), then
    // distance. For example "48x48" gives {2,16} and "24x24" gives {3,8}, so the larger 48 wins.
    if (folder == "scalable")
        return std::tuple{1, 0};
    const auto x = folder.find('x');
    // Folder names containing '@' are rejected outright, whatever their digits.
    if (x == std::string::npos || folder.find('@') != std::string::npos)
        return std::nullopt;
    int width = 0;
    int height = 0;
    const char* begin = folder.data();
    const char* end = begin + folder.size();
    // Each number must consume exactly its side of the 'x', so "32x32a" fails, and non-square or
    // zero sizes are refused.
    if (std::from_chars(begin, begin + x, width).ptr != begin + x ||
        std::from_chars(begin + x + 1, end, height).ptr != end || width != height || width <= 0)
        return std::nullopt;
    if (width == wantedSize)
        return std::tuple{0, 0};
    if (width > wantedSize)
        return std::tuple{2, width - wantedSize};
    return std::tuple{3, wantedSize - width};
}

bool isFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::optional<fs::path> fileWithAnyExtension(const fs::path& folder, const std::string& name)
{
    for (const char* extension : extensions) {
        fs::path candidate = folder / common::pathFromUtf8(name + extension);
        if (isFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::string withoutImageExtension(std::string_view name)
{
    for (std::string_view extension : extensions) {
        // The length test keeps a name that is only an ending, such as ".png", as it is.
        if (name.size() > extension.size() && name.ends_with(extension))
            return std::string(name.substr(0, name.size() - extension.size()));
    }
    return std::string(name);
}

} // namespace

IconSearchPaths IconSearchPaths::fromEnvironment()
{
    IconSearchPaths paths;
    const fs::path home = common::pathFromUtf8(environment("HOME"));
    if (home.is_absolute())
        paths.themeBases.push_back(home / ".icons");

    fs::path dataHome = common::pathFromUtf8(environment("XDG_DATA_HOME"));
    // An unset or relative XDG_DATA_HOME falls back to ~/.local/share, and only when HOME itself
    // is absolute.
    if (!dataHome.is_absolute() && home.is_absolute())
        dataHome = home / ".local" / "share";
    if (dataHome.is_absolute())
        paths.themeBases.push_back(dataHome / "icons");

    std::string dataDirs = environment("XDG_DATA_DIRS");
    if (dataDirs.empty())
        dataDirs = "/usr/local/share:/usr/share";
    std::string_view rest = dataDirs;
    // Splits on ':' and skips empty or relative entries, so "/opt/share::rel" adds only
    // /opt/share/icons.
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const fs::path dir = common::pathFromUtf8(rest.substr(0, colon));
        if (dir.is_absolute())
            paths.themeBases.push_back(dir / "icons");
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    paths.pixmapFolders.push_back("/usr/share/pixmaps");
    return paths;
}

std::optional<fs::path> findThemeIconFile(std::string_view name, const IconSearchPaths& paths)
{
    const std::string bare = withoutImageExtension(name);
    // A name with '/' or one of only dots is refused, so the joined path stays inside each
    // searched folder.
    if (bare.empty() || bare == "." || bare == ".." || bare.find('/') != std::string::npos)
        return std::nullopt;

    std::optional<fs::path> best;
    std::tuple<int, int> bestRank{};
    for (const fs::path& base : paths.themeBases) {
        std::error_code error;
        // A missing or unreadable hicolor folder sets the error and ends this base's loop quietly.
        for (fs::directory_iterator size(base / "hicolor", error), end; !error && size != end;
             size.increment(error)) {
            const auto rank = sizeRank(common::utf8OfPath(size->path().filename()));
            // A folder that ranks no better than the best so far is skipped, so on a tie an
            // earlier base keeps its file.
            if (!rank || (best && *rank >= bestRank))
                continue;
            if (auto file = fileWithAnyExtension(size->path() / "apps", bare)) {
                best = std::move(file);
                bestRank = *rank;
            }
        }
    }
    if (best)
        return best;
    for (const fs::path& folder : paths.pixmapFolders) {
        if (auto file = fileWithAnyExtension(folder, bare))
            return file;
    }
    return std::nullopt;
}

} // namespace corvella::readers
