#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvella::updatecheck {

// Both programs carry these; the updater refuses to run without the word.
inline constexpr const char* launchWord = "在线升级器"; // five double-byte characters in GBK
inline constexpr const char* launchToken = "lumiv2009106";

// The updater's command line: its path in double quotes, the launch word, the launch token.
std::string updaterCommandLine(const std::string& updaterPath);

// The acceptance rule on a whole command line in GBK bytes (program name skipped, arguments
// split at bytes below "!", quoted arguments, the second byte of a double-byte character never
// a separator or quote): at least two arguments and the first equal to the launch word.
// The arguments that rule sees: the command line without its program name, split, in GBK.
std::vector<std::string> updaterArguments(std::string_view gbkCommandLine);
bool acceptsCommandLine(std::string_view gbkCommandLine);
// The same rule on the arguments as this system hands them over (argv, UTF-8, program first).
bool acceptsArguments(const std::vector<std::string>& arguments);

} // namespace corvella::updatecheck
