#include "updatecheck/updater_command_line.h"

#include "common/gbk.h"

namespace corvella::updatecheck {

namespace {

constexpr char quote = '"';
constexpr char blank = ' ';

// Blanks and control characters both end an argument.
bool isSeparator(char byte)
{
    return static_cast<unsigned char>(byte) < '!';
}

// A GBK lead byte takes the next byte with it, whatever that byte is, so a trail byte is never
// mistaken for a quote or a separator. A lead byte at the very end stands alone.
std::size_t characterLength(std::string_view text, std::size_t position)
{
    const auto byte = static_cast<unsigned char>(text[position]);
    const bool lead = byte >= 0x81 && byte <= 0xFE;
    return lead && position + 1 < text.size() ? 2 : 1;
}

// Advances from `position` to the first character for which `stop` holds, or to the end.
template <typename Stop> std::size_t scanTo(std::string_view text, std::size_t position, Stop stop)
{
    while (position < text.size() && !stop(text[position]))
        position += characterLength(text, position);
    return position;
}

std::size_t afterProgramName(std::string_view text)
{
    if (!text.starts_with(quote))
        return scanTo(text, 0, [](char c) { return c == blank; });
    std::size_t position = scanTo(text, 1, [](char c) { return c == quote; });
    if (position < text.size())
        ++position;
    if (position < text.size() && text[position] == blank)
        ++position;
    return position;
}

} // namespace

std::vector<std::string> updaterArguments(std::string_view text)
{
    std::vector<std::string> arguments;
    std::size_t position = afterProgramName(text);
    for (;;) {
        while (position < text.size() && isSeparator(text[position]))
            ++position;
        if (position == text.size())
            return arguments;
        if (text[position] == quote) {
            const std::size_t start = position + 1;
            position = scanTo(text, start, [](char c) { return c == quote; });
            arguments.emplace_back(text.substr(start, position - start));
            if (position < text.size())
                ++position;
        } else {
            const std::size_t start = position;
            position = scanTo(text, start, [](char c) { return isSeparator(c) || c == quote; });
            arguments.emplace_back(text.substr(start, position - start));
        }
    }
}

std::string updaterCommandLine(const std::string& updaterPath)
{
    return quote + updaterPath + quote + blank + launchWord + blank + launchToken;
}

bool acceptsCommandLine(std::string_view gbkCommandLine)
{
    const std::vector<std::string> arguments = updaterArguments(gbkCommandLine);
    return arguments.size() >= 2 && arguments.front() == common::utf8ToGbk(launchWord);
}

bool acceptsArguments(const std::vector<std::string>& arguments)
{
    return arguments.size() >= 3 && arguments[1] == launchWord;
}

} // namespace corvella::updatecheck
