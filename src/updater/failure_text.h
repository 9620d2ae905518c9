#pragma once

#include <string>
#include <system_error>

namespace corvella::updater {

// The cause of a failed file operation in words a user understands, in Chinese; a cause without
// words of its own gets a general phrase with its error number, never the system's English text.
std::string failureCause(const std::error_code& error);

} // namespace corvella::updater
