#pragma once

#include <string_view>

namespace corvella::common {

// The text without the given blanks at either end, as a view into it. Each caller names its
// blanks because the formats we read disagree on them: spaces only, spaces and tabs, or every
// ASCII blank but the line break.
constexpr std::string_view trimmed(std::string_view text, std::string_view blanks)
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace corvella::common
