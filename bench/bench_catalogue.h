#pragma once

#include <string>

namespace corvella::bench {

// Fills a run folder with a catalogue `menu` of `entries` program entries in "常用工具",
// each with an icon file of its own (a distinct 32 × 32 ICO), and returns the menu's path.
std::string makeBenchRunFolder(const std::string& folder, int entries, const std::string& password);

} // namespace corvella::bench
