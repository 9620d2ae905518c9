#include "readers/shortcut_readers.h"

#include "common/file_paths.h"
#include "readers/desktop_entry.h"
#include "readers/file_bytes.h"

#include <QLocale>

#include <filesystem>

namespace corvella::readers {

namespace {

constexpr std::size_t maxLauncherBytes = 1024 * 1024;

std::optional<std::string> unlessEmpty(std::string text)
{
    return text.empty() ? std::nullopt : std::optional(std::move(text));
}

// Users drop a launcher to clear it off the desktop, so the entry must not depend on it: the
// icon file it names is what is stored. A theme name found in no icon folder names no file.
std::optional<std::string> launcherIconFile(const std::string& icon,
                                            const IconSearchPaths& iconPaths)
{
    if (icon.empty())
        return std::nullopt;
    if (common::pathFromUtf8(icon).is_absolute())
        return regularFileSize(icon) ? std::optional(icon) : std::nullopt;
    const auto found = findThemeIconFile(icon, iconPaths);
    return found ? std::optional(common::utf8OfPath(*found)) : std::nullopt;
}

} // namespace

ShortcutInfo readDesktopLauncher(const std::string& path)
{
    return readDesktopLauncher(path, IconSearchPaths::fromEnvironment());
}

ShortcutInfo readDesktopLauncher(const std::string& path, const IconSearchPaths& iconPaths)
{
    const auto bytes = readWholeFile(path, maxLauncherBytes);
    if (!bytes)
        return {};
    const auto entry = readDesktopEntry(*bytes, QLocale().name().toStdString());
    if (!entry)
        return {};
    if (entry->type == "Link")
        return {.name = unlessEmpty(entry->name),
                .webLink = true,
                .websiteAddress = unlessEmpty(entry->url)};
    return {.command = stripExecFieldCodes(entry->exec),
            .name = unlessEmpty(entry->name),
            .iconSource = launcherIconFile(entry->icon, iconPaths)};
}

} // namespace corvella::readers
