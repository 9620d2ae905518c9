#pragma once

#include <optional>
#include <string>

namespace corvella::tools {

// Why a step of the release tool failed, as one line for the maker; nothing when it succeeded.
using Failure = std::optional<std::string>;

} // namespace corvella::tools
