/*
 * Gives SQLite a case-ignoring collation and like() that work on whole Unicode characters. Each
 * text is decoded from UTF-8 one character at a time and folded with QChar::toCaseFolded. A byte
 * that starts no valid sequence is mapped above the Unicode range, so it only ever equals the same
 * byte. registerCaseIgnoringMatching installs both callbacks on one connection; statements naming
 * the collation need it installed there.
 */
#include "catalog/unicode_matching.h"

#include <QChar>

#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace corvella::catalog {

namespace {

// Bytes outside valid UTF-8 are kept above the Unicode range, so junk compares byte for byte
// and never equals a real character.
constexpr char32_t strayByteBase = 0x110000;

// Takes the first character off a non-empty text, case-folded.
char32_t takeFolded(std::string_view& text)
{
    // Precondition: text is not empty. On an invalid lead, exactly one byte is consumed; 0xFF, for
    // instance, yields 0x1100FF.
    const auto [codePoint, length] = decodeUtf8(text);
    if (length == 0) {
        const char32_t stray = strayByteBase + static_cast<unsigned char>(text[0]);
        text.remove_prefix(1);
        return stray;
    }
    text.remove_prefix(length);
    return QChar::toCaseFolded(codePoint);
}

std::vector<char32_t> foldedCharacters(std::string_view text)
{
    std::vector<char32_t> result;
    // A text never has more characters than bytes, so this reservation is always enough.
    result.reserve(text.size());
    while (!text.empty())
        result.push_back(takeFolded(text));
    return result;
}

using Characters = std::vector<char32_t>;
using Iterator = Characters::const_iterator;

bool segmentMatchesAt(const Characters& segment, Iterator at)
{
    return std::equal(segment.begin(), segment.end(), at, [](char32_t wanted, char32_t found) {
        // A "_" in the pattern accepts any single character. Callers must ensure the text holds at
        // least segment.size() characters from `at`.
        return wanted == U'_' || wanted == found;
    });
}

// Matching "%"-separated segments leftmost-first is exact for patterns without escapes, and
// costs at most text length times pattern length: no backtracking blow-up on long names.
bool matchSegments(const std::vector<Characters>& segments, const Characters& text)
{
    // A single segment means the pattern has no "%", so the whole text must match it at equal
    // length.
    if (segments.size() == 1)
        return segments[0].size() == text.size() && segmentMatchesAt(segments[0], text.begin());
    const Characters& first = segments.front();
    const Characters& last = segments.back();
    // The first segment is anchored at the start and the last at the end, so they may not overlap.
    // For example, "a%a" against "a" fails because 1 + 1 > 1.
    if (first.size() + last.size() > text.size())
        return false;
    if (!segmentMatchesAt(first, text.begin()))
        return false;
    const Iterator tailStart = text.end() - static_cast<std::ptrdiff_t>(last.size());
    if (!segmentMatchesAt(last, tailStart))
        return false;
    // Each middle segment is placed at its earliest fit after the previous one. Leftmost placement
    // leaves the most room for later segments, so a failure here means no placement exists.
    Iterator from = text.begin() + static_cast<std::ptrdiff_t>(first.size());
    for (std::size_t i = 1; i + 1 < segments.size(); ++i) {
        const Characters& segment = segments[i];
        const auto size = static_cast<std::ptrdiff_t>(segment.size());
        for (;; ++from) {
            // The segment must still fit before the anchored tail.
            if (tailStart - from < size)
                return false;
            if (segmentMatchesAt(segment, from))
                break;
        }
        from += size;
    }
    return true;
}

int collationCallback(void*, int leftSize, const void* left, int rightSize, const void* right)
{
    return compareIgnoringCase(
        std::string_view(static_cast<const char*>(left), static_cast<std::size_t>(leftSize)),
        std::string_view(static_cast<const char*>(right), static_cast<std::size_t>(rightSize)));
}

std::string_view textOf(sqlite3_value* value)
{
    // sqlite3_value_text is called before sqlite3_value_bytes, so the byte count is that of the
    // UTF-8 text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

void likeCallback(sqlite3_context* context, int, sqlite3_value** arguments)
{
    // A Null operand gives Null, as SQL's own like() does, so such a row is not selected.
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL ||
        sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // SQLite passes the pattern first: "x LIKE y" calls like(y, x).
    const bool matches = likeIgnoringCase(textOf(arguments[0]), textOf(arguments[1]));
    sqlite3_result_int(context, matches ? 1 : 0);
}

} // namespace

DecodedCharacter decodeUtf8(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    // The lead byte fixes the length and payload bits. `smallest` rejects overlong forms; C0 80,
    // for example, decodes to 0, which is below 0x80, so it is invalid.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        return {0, 0};
    }
    // A sequence cut short by the end of the text is invalid.
    if (text.size() < length)
        return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Surrogates and values above 0x10FFFF are not characters, so they count as invalid.
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < smallest || codePoint > 0x10FFFF || surrogate)
        return {0, 0};
    return {codePoint, length};
}

// Character by character, building neither folded text: a listing compares every row's
// category, and most compare equal byte for byte.
int compareIgnoringCase(std::string_view left, std::string_view right)
{
    if (left == right)
        return 0;
    while (!left.empty() && !right.empty()) {
        const char32_t a = takeFolded(left);
        const char32_t b = takeFolded(right);
        if (a != b)
            return a < b ? -1 : 1;
    }
    // After a common prefix, the shorter text sorts first; "ab" against "abc" gives -1.
    return left.empty() == right.empty() ? 0 : left.empty() ? -1 : 1;
}

bool likeIgnoringCase(std::string_view pattern, std::string_view text)
{
    // The list starts with one empty segment and each "%" opens another. The pattern "%" therefore
    // yields two empty segments and matches any text.
    std::vector<Characters> segments(1);
    for (const char32_t c : foldedCharacters(pattern)) {
        if (c == U'%')
            segments.emplace_back();
        else
            segments.back().push_back(c);
    }
    return matchSegments(segments, foldedCharacters(text));
}

bool registerCaseIgnoringMatching(sqlite3* db)
{
    const int collation = sqlite3_create_collation_v2(db, caseIgnoringCollation, SQLITE_UTF8,
                                                      nullptr, &collationCallback, nullptr);
    const int like = sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                nullptr, &likeCallback, nullptr, nullptr, nullptr);
    // Reports success only when both the collation and like() were registered.
    return collation == SQLITE_OK && like == SQLITE_OK;
}

} // namespace corvella::catalog
