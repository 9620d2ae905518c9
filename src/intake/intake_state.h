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

inline constexpr const char* addModeWord = "添 加";
inline constexpr const char* modifyModeWord = "修 改";

} // namespace corvella::intake
