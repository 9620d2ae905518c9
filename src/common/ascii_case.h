#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace corvella::common {

// Letter case of file endings and markers, A to Z only. std::tolower follows the C locale that
// the toolkit sets from the user's environment: under a Turkish one 'I' is not lowered to 'i'
// (or becomes a byte of its own), and other single-byte locales lower bytes of UTF-8 texts.
constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool isAsciiAlphanumeric(char c)
{
    const char lower = asciiLower(c);
    return (lower >= 'a' && lower <= 'z') || (c >= '0' && c <= '9');
}

inline std::string asciiLowered(std::string_view text)
{
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(), asciiLower);
    return lowered;
}

constexpr bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, {}, asciiLower, asciiLower);
}

constexpr bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() &&
           equalIgnoringAsciiCase(text.substr(0, start.size()), start);
}

constexpr bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view ending)
{
    return text.size() >= ending.size() &&
           equalIgnoringAsciiCase(text.substr(text.size() - ending.size()), ending);
}

} // namespace corvella::common
