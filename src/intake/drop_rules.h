#pragma once

#include "intake/intake_state.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvella::intake {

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

// How a drop reaches the files it names; tests hand in their own.
struct DropReaders {
    std::function<ShortcutInfo(const std::string& path)> shellShortcut;   // .lnk
    std::function<ShortcutInfo(const std::string& path)> desktopLauncher; // .desktop
    std::function<std::optional<std::string>(const std::string& path)> internetShortcutAddress;
    // A regular file this user may execute: a program whose name has no ending.
    std::function<bool(const std::string& path)> isProgramFile;
};

enum class EditorToOpen { None, Program, Website };

struct DropOutcome {
    EditorToOpen editor = EditorToOpen::None;
    // Set when a shortcut named a target: the file whose first icon the placeholder shows.
    std::optional<std::string> placeholderIconSource{};
    bool closeRecordset = false; // a shell shortcut closes the catalogue's recordset
    bool setAddMode = false;     // the editor mode word becomes "添 加"
};

// Applies one drop to the prefill and says what follows. `dropped` is the dropped text: one
// path, or every path followed by "\r\n" when several files were dropped at once.
DropOutcome applyDrop(const std::string& dropped, IntakePrefill& prefill,
                      const DropReaders& readers);

// The dropped text the system hands over for a list of dropped file paths.
std::string droppedText(const std::vector<std::string>& paths);

} // namespace corvella::intake
