#pragma once

#include <memory>
#include <optional>
#include <string>

namespace corvella::platform {

// What a shell shortcut (.lnk) says, texts in UTF-8.
struct ShellLinkFields {
    // The target as the shell's GetPath(SLGP_UNCPRIORITY) gives it: the network path first.
    std::string target{};
    std::string arguments{};
    std::string workingFolder{};
    std::string iconPath{};
    int iconIndex = 0;

    bool operator==(const ShellLinkFields&) const = default;
};

// Reads shell shortcuts.
class ShellLinkReader {
public:
    virtual ~ShellLinkReader() = default;
    // Nothing when the file is missing, unreadable or no shell link.
    virtual std::optional<ShellLinkFields> read(const std::string& linkPath) = 0;
};

// The system's own reader of shell links. Systems without one give none: there the program's
// own reader of the file format serves.
std::unique_ptr<ShellLinkReader> makeSystemShellLinkReader();

} // namespace corvella::platform
