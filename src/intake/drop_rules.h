#pragma once

#include "intake/intake_state.h"
#include "readers/shortcut_info.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvella::intake {

// How a drop reaches the files it names; tests hand in their own.
struct DropReaders {
    std::function<readers::ShortcutInfo(const std::string& path)> shellShortcut;   // .lnk
    std::function<readers::ShortcutInfo(const std::string& path)> desktopLauncher; // .desktop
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

// The readers of the files themselves, for the main window's drops.
DropReaders fileDropReaders();

} // namespace corvella::intake
