#pragma once

#include "platform/shell_links.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvella::readers {

// What a Windows shell shortcut (.lnk) says about its target, texts in UTF-8 (ANSI texts of
// the link read as GBK).
struct ShellLink {
    // The target as the shell's GetPath(SLGP_UNCPRIORITY) gives it: the network path of the
    // LinkInfo, else its local path, else the environment-variable target as written, else
    // the path the item ID list spells (computer, drive or share, folders, file; long names).
    // Empty when the link names none of these.
    std::string target;
    std::string relativePath; // as written in the link, relative to the link's own folder
    std::string arguments;
    std::string workingDirectory;
    std::string iconLocation;
    int iconIndex = 0;
};

// Nothing when the bytes are no shell link or a part of it does not fit in them.
std::optional<ShellLink> parseShellLink(std::string_view bytes);

// The path an item ID list spells; empty for lists that name no file system item (a control
// panel, a printer, …) or that cannot be read.
std::string itemIdListPath(std::string_view idList);

// The program's own reader of shell link files, for systems whose shell reads none. A link
// whose target is only a relative path names the file relative to the link's own folder.
class FileShellLinkReader final : public platform::ShellLinkReader {
public:
    std::optional<platform::ShellLinkFields> read(const std::string& linkPath) override;
};

} // namespace corvella::readers
