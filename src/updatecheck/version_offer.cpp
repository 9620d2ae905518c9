/*
 * Decides whether a manifest version is offered as an update and builds the question shown for it,
 * with the notes' line-break marks turned into CRLF pairs.
 */
#include "updatecheck/version_offer.h"

namespace corvella::updatecheck {

bool offersUpdate(std::string_view manifestVersion, std::string_view runningVersion)
{
    // string_view compares through char_traits<char>, which compares as unsigned char.
    return manifestVersion > runningVersion;
}

std::string releaseNotesText(std::string_view notes)
{
    constexpr std::string_view mark = "\\r\\";
    std::string text;
    std::size_t from = 0;
    // Each search resumes after the previous mark, so backslash, r, backslash, r, backslash gives
    // one break followed by "r\".
    for (auto at = notes.find(mark); at != std::string_view::npos; at = notes.find(mark, from)) {
        text.append(notes.substr(from, at - from)).append("\r\n");
        from = at + mark.size();
    }
    return text.append(notes.substr(from));
}

std::string updateQuestion(std::string_view notes)
{
    return "发现有新的版本可以更新，本次更新了如下内容：\r\n\r\n" + releaseNotesText(notes);
}

} // namespace corvella::updatecheck
