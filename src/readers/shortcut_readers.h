#pragma once

#include "platform/shell_links.h"
#include "readers/icon_theme_search.h"
#include "readers/shortcut_info.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvella::readers {

// The `shortcut command` of a Windows shell shortcut (.lnk; ".lnk" is appended to a path that
// does not contain it): target path (network path first when the link has one), one blank,
// arguments. Empty when the file cannot be read. Read by the program's own reader of the
// format, or by the one given.
ShortcutInfo readShellShortcut(const std::string& path);
ShortcutInfo readShellShortcut(const std::string& path, platform::ShellLinkReader& links);

// A desktop launcher as a shell shortcut: Exec= without field codes, Name=, and the file its
// Icon= names (itself, or found in the icon folders); a web link (Type=Link) with its URL=.
ShortcutInfo readDesktopLauncher(const std::string& path);
ShortcutInfo readDesktopLauncher(const std::string& path, const IconSearchPaths& iconPaths);

// The address of an Internet shortcut's text: bytes up to the first zero, lines split at
// "\r\n" only, the first line starting with exactly "URL=". GBK, or UTF-8 when the bytes are
// valid UTF-8. Nothing when no line qualifies or the file cannot be read.
std::optional<std::string> internetShortcutAddress(std::string_view bytes);
std::optional<std::string> readInternetShortcutAddress(const std::string& path);

} // namespace corvella::readers
