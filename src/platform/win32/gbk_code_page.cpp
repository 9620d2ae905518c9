#include "common/gbk.h"

#include <optional>
#include <utility>
#include <windows.h>

// GBK is Windows' code page 936. Each character is converted on its own so that a byte that
// does not convert becomes exactly one replacement and the text after it survives, as the
// iconv conversion elsewhere does.

namespace corvella::common {

namespace {

constexpr UINT gbkCodePage = 936;

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One GBK character of one or two bytes; nothing when the code page has no such character.
std::optional<wchar_t> decodeGbk(std::string_view bytes)
{
    wchar_t wide[2];
    const int count = MultiByteToWideChar(gbkCodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                          static_cast<int>(bytes.size()), wide, 2);
    if (count != 1)
        return std::nullopt;
    return wide[0];
}

// A well-formed UTF-8 character at the start of the text and its length in bytes.
std::optional<std::pair<char32_t, std::size_t>> decodeUtf8(std::string_view rest)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (rest.size() < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return std::pair{c, length};
}

// The same rule as elsewhere: a broken sequence is skipped only as far as it is well formed.
std::size_t skipUtf8Character(std::string_view rest)
{
    const auto lead = static_cast<unsigned char>(rest[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t taken = 1;
    while (taken < length && taken < rest.size() &&
           (static_cast<unsigned char>(rest[taken]) & 0xC0) == 0x80)
        ++taken;
    return taken;
}

} // namespace

std::string gbkToUtf8(std::string_view gbk)
{
    std::string out;
    out.reserve(gbk.size() * 3 / 2);
    for (std::size_t at = 0; at < gbk.size();) {
        const auto lead = static_cast<unsigned char>(gbk[at]);
        if (lead < 0x80) {
            out += gbk[at++];
            continue;
        }
        const std::size_t length = IsDBCSLeadByteEx(gbkCodePage, lead) ? 2 : 1;
        const auto c = at + length <= gbk.size() ? decodeGbk(gbk.substr(at, length)) : std::nullopt;
        if (c) {
            appendUtf8(out, static_cast<char32_t>(*c));
            at += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++at;
        }
    }
    return out;
}

std::string utf8ToGbk(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        if (static_cast<unsigned char>(utf8[at]) < 0x80) {
            out += utf8[at++];
            continue;
        }
        const auto decoded = decodeUtf8(utf8.substr(at));
        if (!decoded) {
            out += '?';
            at += skipUtf8Character(utf8.substr(at));
            continue;
        }
        const auto [c, length] = *decoded;
        at += length;
        // Outside the basic plane GBK has nothing, and the code page sees only single units.
        if (c > 0xFFFF) {
            out += '?';
            continue;
        }
        const wchar_t wide = static_cast<wchar_t>(c);
        char bytes[4];
        BOOL usedDefault = FALSE;
        const int count = WideCharToMultiByte(gbkCodePage, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes,
                                              sizeof bytes, nullptr, &usedDefault);
        if (count <= 0 || usedDefault)
            out += '?';
        else
            out.append(bytes, static_cast<std::size_t>(count));
    }
    return out;
}

} // namespace corvella::common
