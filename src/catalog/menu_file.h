#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvella::catalog {

// One row of the catalogue, column by column; std::nullopt is Null.
struct MenuEntry {
    std::optional<std::string> category;
    std::optional<std::string> name;
    std::optional<std::string> path;
    std::optional<std::string> iconPath;
    std::optional<std::string> address;

    bool operator==(const MenuEntry&) const = default;
};

// Makes a new catalogue file holding `entries`, keyed with `password` (empty: no key). False
// when the file already exists or cannot be made; the file then does not appear at all.
bool createMenuFile(const std::string& path, const std::string& password,
                    const std::vector<MenuEntry>& entries = {});

// Adds one entry; false when the file is not a catalogue that opens with `password`.
bool addMenuEntry(const std::string& path, const std::string& password, const MenuEntry& entry);

// Every entry in the order it was added; nothing when the file does not open with `password`.
std::optional<std::vector<MenuEntry>> readMenuEntries(const std::string& path,
                                                      const std::string& password);

} // namespace corvella::catalog
