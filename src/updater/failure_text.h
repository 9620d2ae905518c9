#pragma once

#include <string>
#include <system_error>

namespace corvella::updater {

// The cause of a failed file operation in words a user understands, in Chinese.
std::string failureCause(const std::error_code& error);

} // namespace corvella::updater
