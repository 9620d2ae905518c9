#pragma once

#include <string>
#include <vector>

namespace corvella::common {
struct RunLocation;
}
namespace corvella::platform {
struct Services;
}

namespace corvella::updater {

// The updater from its start to its end, inside a running QApplication: prepares, opens the
// progress window, downloads, verifies and installs. Returns the exit code.
int runUpdater(platform::Services& services, const common::RunLocation& location,
               const std::vector<std::string>& arguments);

} // namespace corvella::updater
