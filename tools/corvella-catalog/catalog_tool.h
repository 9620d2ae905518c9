#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace corvella::tools {

// Exit codes of the tool.
inline constexpr int exitOk = 0;
inline constexpr int exitFailed = 1;   // the input was fine but the file could not be written
inline constexpr int exitBadInput = 2; // nothing was changed

// Runs one command line (without the program name) against the catalogue files it names:
//   create FILE [--demo]
//   add FILE CATEGORY NAME [--path P] [--icon I] [--address A]
//   list FILE      one line per entry, fields separated by tabs; \t \r \n \\ escaped
//   help
// Errors go to `errors` as one line.
int runCatalogTool(const std::vector<std::string>& arguments, const std::string& password,
                   std::ostream& output, std::ostream& errors);

} // namespace corvella::tools
