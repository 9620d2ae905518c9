#pragma once

#include <string>

namespace corvella::intake {

// What the last file drops left for the editors; never cleared while the program runs.
struct IntakePrefill {
    std::string name;
    std::string programPath;
    std::string iconPath; // the icon file a dropped launcher names; else empty
    std::string websiteAddress;
};

// What an entry editor does with what it is given.
enum class EditorMode { Add, Modify };

// The words the editors' confirm button shows for each mode.
constexpr const char* modeWord(EditorMode mode)
{
    return mode == EditorMode::Add ? "添 加" : "修 改";
}

} // namespace corvella::intake
