/*
 * Reads a desktop launcher file into a ShortcutInfo and gathers the three readers used for dropped
 * files. readDesktopLauncher reads the file whole, up to maxLauncherBytes, and parses it as a
 * desktop entry for the current locale. It then keeps the command with its Exec field codes
 * stripped, the name when there is one, and the launcher itself as the icon source.
 */
#include "intake/shortcut_readers.h"

#include "intake/desktop_entry.h"
#include "intake/file_bytes.h"

#include <QLocale>

namespace corvella::intake {

namespace {

constexpr std::size_t maxLauncherBytes = 1024 * 1024;

// Turns an empty text into no value, so a launcher without a name leaves the name unset rather
// than set to an empty string.
std::optional<std::string> unlessEmpty(std::string text)
{
    return text.empty() ? std::nullopt : std::optional(std::move(text));
}

} // namespace

ShortcutInfo readDesktopLauncher(const std::string& path)
{
    const auto bytes = readWholeFile(path, maxLauncherBytes);
    if (!bytes)
        return {};
    // The entry is read for the current locale's name, in Qt's language_territory form such as
    // zh_CN.
    const auto entry = readDesktopEntry(*bytes, QLocale().name().toStdString());
    if (!entry)
        return {};
    // Icon= is mostly a theme name, not a file; the icon loader follows it from the launcher.
    return {.command = stripExecFieldCodes(entry->exec),
            .name = unlessEmpty(entry->name),
            .iconSource = entry->icon.empty() ? std::nullopt : std::optional<std::string>(path)};
}

// readShellShortcut and readInternetShortcutAddress come from elsewhere; only the launcher reader
// is defined here.
DropReaders fileDropReaders()
{
    return {.shellShortcut = readShellShortcut,
            .desktopLauncher = readDesktopLauncher,
            .internetShortcutAddress = readInternetShortcutAddress};
}

} // namespace corvella::intake
