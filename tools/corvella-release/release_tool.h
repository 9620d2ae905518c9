#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace corvella::tools {

inline constexpr int releaseExitOk = 0;
inline constexpr int releaseExitFailed = 2; // bad arguments or a failed command alike

// Runs one command line (without the program name):
//   address create FILE URL   makes an address store holding URL
//   address get FILE          prints the URL an address store holds
// Errors go to `errors` as one line.
int runReleaseTool(const std::vector<std::string>& arguments, const std::string& addressPassword,
                   std::ostream& output, std::ostream& errors);

} // namespace corvella::tools
