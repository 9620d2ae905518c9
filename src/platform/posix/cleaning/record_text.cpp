/*
 * Encodes the state files' records. Writers escape each field, join the fields with tabs and end
 * the record with '\n'. Readers split the text into lines, then into fields, then unescape each
 * field. parseNumber reads the decimal counts stored in fields. Because every tab, line break and
 * '%' inside a field is escaped, splitting on raw separators never cuts a field.
 */
#include "platform/posix/cleaning/record_text.h"

#include <charconv>

namespace corvella::platform::posix {

namespace {
// Escapes are written in upper case, while hexValue also reads lower case.
constexpr char hexDigits[] = "0123456789ABCDEF";

bool needsEscape(unsigned char byte)
{
    // Tab and line breaks fall below 0x20. '%' is escaped so that every '%' in the output starts
    // an escape. Bytes from 0x80 up pass through unchanged.
    return byte == '%' || byte < 0x20 || byte == 0x7f;
}

int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

// The result always has at least one part. Empty text gives one empty part, and "a\t\tb" gives
// "a", "", "b". At npos, substr clamps the length to the rest of the text.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}
} // namespace

std::string escapeField(std::string_view field)
{
    std::string escaped;
    escaped.reserve(field.size());
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if (!needsEscape(byte)) {
            escaped += c;
            continue;
        }
        escaped += '%';
        // For example, tab (0x09) becomes "%09" and '%' (0x25) becomes "%25".
        escaped += hexDigits[byte >> 4];
        escaped += hexDigits[byte & 0xf];
    }
    return escaped;
}

std::optional<std::string> unescapeField(std::string_view field)
{
    std::string plain;
    plain.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            plain += field[i];
            continue;
        }
        // Two more characters must follow the '%', so "ab%4" and a trailing "%" both fail.
        if (i + 2 >= field.size())
            return std::nullopt;
        const int high = hexValue(field[i + 1]);
        const int low = hexValue(field[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For example, "%0a" gives the byte 10.
        plain += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return plain;
}

std::vector<std::string_view> splitFields(std::string_view line)
{
    return split(line, '\t');
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    auto lines = split(text, '\n');
    // Only one trailing empty part is dropped, so "a\nb\n" gives "a", "b" and "a\n\n" gives "a",
    // "".
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

std::optional<std::uint32_t> parseNumber(std::string_view text)
{
    std::uint32_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars rejects a sign or leading space here and reports overflow as an error. A trailing
    // character such as "12x" leaves stop short of end, so nothing is returned.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace corvella::platform::posix
