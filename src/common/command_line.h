#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvella::common {

// Splits a command line into arguments by the Windows rules: blanks and tabs separate,
// double quotes group, 2n backslashes before a quote give n backslashes and an open/close,
// 2n+1 give n backslashes and a literal quote, "" inside quotes gives a quote. The program
// name (first argument) follows the simpler rule Windows uses for it: up to the next blank,
// or between quotes with no escapes.
std::vector<std::string> splitWindowsCommandLine(std::string_view commandLine);

// What follows the program name, as written, without the blanks that separate it.
std::string_view commandLineTail(std::string_view commandLine);

} // namespace corvella::common
