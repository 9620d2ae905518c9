/*
 * Finds the icon for website entries by reading the default browser's desktop launcher and turning
 * its Icon= value into a file path, falling back to the given source when there is no browser, no
 * Icon= or no file.
 */
#include "readers/website_icon.h"

#include "common/file_paths.h"
#include "platform/desktop_apps.h"
#include "readers/desktop_entry.h"
#include "readers/icon_theme_search.h"

#include <QLocale>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace corvella::readers {

namespace {
std::optional<std::string> launcherIcon(const std::string& launcher)
{
    std::ifstream in(common::pathFromUtf8(launcher), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto entry = readDesktopEntry(text.str(), QLocale().name().toStdString());
    if (!entry || entry->icon.empty())
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path icon = common::pathFromUtf8(entry->icon);
    // An absolute Icon= is used as it stands, but only when it names a regular file; a bare theme
    // name is looked up in the icon folders taken from the environment.
    if (icon.is_absolute())
        return std::filesystem::is_regular_file(icon, error)
                   ? std::optional<std::string>(entry->icon)
                   : std::nullopt;
    const auto file = findThemeIconFile(entry->icon, IconSearchPaths::fromEnvironment());
    return file ? std::optional<std::string>(common::utf8OfPath(*file)) : std::nullopt;
}
} // namespace

std::string websiteIconSource(const std::string& fallback)
{
    const auto browser = platform::defaultWebBrowserLauncher();
    if (!browser)
        return fallback;
    return launcherIcon(*browser).value_or(fallback);
}

} // namespace corvella::readers
