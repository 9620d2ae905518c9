#include "mainwindow/time_page.h"

#include "common/gbk.h"

#include <vector>

namespace corvella::mainwindow {

namespace {

// A real time page is a few kilobytes; anything past this is not worth searching.
constexpr std::size_t bodyCap = 1024 * 1024;

// Parts between the markers; an empty part between two markers counts, an empty part at
// the end does not.
std::vector<std::string_view> splitAt(std::string_view text, std::string_view marker)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const auto found = text.find(marker);
        if (found == std::string_view::npos)
            break;
        parts.push_back(text.substr(0, found));
        text.remove_prefix(found + marker.size());
    }
    if (!text.empty())
        parts.push_back(text);
    return parts;
}

// The text after the first marker up to the next ";" (to the end without one).
std::optional<std::string_view> declaredValue(std::string_view part, std::string_view marker)
{
    const auto found = part.find(marker);
    if (found == std::string_view::npos)
        return std::nullopt;
    const auto value = part.substr(found + marker.size());
    return value.substr(0, value.find(';'));
}

} // namespace

std::optional<std::string> timeTextFromPage(std::string_view body)
{
    body = body.substr(0, bodyCap);
    const std::string_view page = body.substr(0, body.find('\0'));

    // The page speaks GBK, so the markers are looked for as GBK bytes.
    const std::string serverTime = common::utf8ToGbk("服务器时间:");
    const auto sections = splitAt(page, serverTime);
    if (sections.size() < 2)
        return std::nullopt;

    const auto calls = splitAt(sections[1], "document.write('");
    if (calls.size() < 6)
        return std::nullopt;

    const std::string_view date = calls[2].substr(0, calls[2].find("')"));
    const auto hours = declaredValue(calls[5], "var hrs = ");
    const auto minutes = declaredValue(calls[5], "var min = ");
    const auto seconds = declaredValue(calls[5], "var sec = ");
    if (!hours || !minutes || !seconds)
        return std::nullopt;

    // Joined before converting, so that a cut inside a double-byte character reads as the
    // page's bytes spell it once joined.
    std::string text(date);
    text += *hours;
    text += common::utf8ToGbk("时");
    text += *minutes;
    text += common::utf8ToGbk("分");
    text += *seconds;
    text += common::utf8ToGbk("秒");
    return common::gbkToUtf8(text);
}

} // namespace corvella::mainwindow
