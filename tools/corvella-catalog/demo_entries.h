#pragma once

#include "catalog/menu_file.h"

#include <vector>

namespace corvella::tools {

// A small catalogue to try the launcher with: a few X programs and some websites. Bare icon
// names resolve in the run folder, where the product's own icons are installed.
std::vector<catalog::MenuEntry> demoEntries();

} // namespace corvella::tools
