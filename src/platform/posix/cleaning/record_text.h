#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::platform::posix {

// Our small state files hold one record a line, fields separated by a tab. A field keeps any
// byte: '%', tab, line breaks and other control bytes are written as '%' and two hex digits.
std::string escapeField(std::string_view field);
// Nothing when a '%' is not followed by two hex digits.
std::optional<std::string> unescapeField(std::string_view field);

std::vector<std::string_view> splitFields(std::string_view line);
std::vector<std::string_view> splitLines(std::string_view text);

std::optional<std::uint32_t> parseNumber(std::string_view text);

} // namespace corvella::platform::posix
