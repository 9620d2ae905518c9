#pragma once

#include <optional>
#include <string>

namespace corvella::readers {

// A shell shortcut as the drop needs it: the command (target, one blank, arguments; empty when
// the file cannot be read), and for a desktop launcher its own name and icon.
struct ShortcutInfo {
    std::string command{};
    std::optional<std::string> name{}; // set for launchers: the name prefill
    // Launchers whose Icon= resolves to a file: that file, for the placeholder and the entry.
    std::optional<std::string> iconSource{};
    // A web link launcher (Type=Link) opens the website editor, as an Internet shortcut does.
    bool webLink = false;
    std::optional<std::string> websiteAddress{}; // its URL=, when it has one
};

} // namespace corvella::readers
