/*
 * Converts a typed date-and-time text to a LocalDateTime and formats one back as text.
 * parseDateTimeText first folds full-width characters into a copy. FieldReader then consumes the
 * six numeric fields in order from a shrinking view of that copy, each field followed by an
 * optional separator. The result is refused when text other than "秒" remains or a field is out of
 * range. Missing fields read as 0, so a text holding only a date yields midnight.
 */
#include "common/date_time_text.h"

#include <cstdio>
#include <initializer_list>

namespace corvella::common {

namespace {

// Full-width forms U+FF01..U+FF5E and the ideographic space U+3000 become their ASCII
// counterparts, so that text typed with a Chinese input method converts like plain text.
std::string foldFullWidth(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // byte(k) reads relative to i; the size check before it makes the three bytes of the
        // sequence readable.
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        if (i + 2 < text.size() && byte(0) == 0xEF && (byte(1) == 0xBC || byte(1) == 0xBD) &&
            (byte(2) & 0xC0) == 0x80) {
            // Rebuilds the code point from a three-byte sequence with lead byte EF: EF BC A1 gives
            // 0xF000 | 0xF00 | 0x21 = 0xFF21, folded to 0x41, 'A'.
            const int codePoint = 0xF000 | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
            if (codePoint >= 0xFF01 && codePoint <= 0xFF5E) {
                folded += static_cast<char>(codePoint - 0xFF01 + 0x21);
                i += 3;
                continue;
            }
        }
        // The ideographic space takes three bytes in UTF-8; near the end substr gives a shorter
        // string that cannot match.
        if (text.substr(i, 3) == "\u3000") {
            folded += ' ';
            i += 3;
            continue;
        }
        // Every other byte, the rest of other multibyte characters included, is copied unchanged.
        folded += text[i++];
    }
    return folded;
}

class FieldReader {
public:
    explicit FieldReader(std::string_view text) : rest_(text) {}

    // At most maxDigits decimal digits; none at all read as 0.
    int number(int maxDigits)
    {
        int value = 0;
        // Digits beyond maxDigits stay for the next field: "20240506" reads as year 2024, month 05
        // and day 06.
        for (int i = 0; i < maxDigits && !rest_.empty() && isDigit(rest_.front()); ++i) {
            value = value * 10 + (rest_.front() - '0');
            rest_.remove_prefix(1);
        }
        return value;
    }

    // Skips one separator when the text continues with one of them.
    void separator(std::initializer_list<std::string_view> accepted)
    {
        // The first match in list order wins, and at most one separator is skipped: "2024--05"
        // leaves a '-', so the month reads 0 and fails the range check.
        for (const auto word : accepted) {
            if (rest_.starts_with(word)) {
                rest_.remove_prefix(word.size());
                return;
            }
        }
    }

    std::string_view rest() const { return rest_; }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    std::string_view rest_;
};

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be from 1 to 12; inRange tests that before calling, so the index stays inside
    // the table.
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool inRange(const LocalDateTime& t)
{
    // February 29 passes only in leap years: 2000 is one, 1900 is not.
    return t.year >= 100 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= daysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
           t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

} // namespace

std::string LocalDateTime::iso() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    return text;
}

std::optional<LocalDateTime> parseDateTimeText(std::string_view utf8)
{
    const std::string folded = foldFullWidth(utf8);
    FieldReader reader(folded);
    LocalDateTime t;
    t.year = reader.number(4);
    reader.separator({"年", "-", ".", "/", ":"});
    t.month = reader.number(2);
    reader.separator({"月", "-", ".", "/", ":"});
    t.day = reader.number(2);
    reader.separator({"日", " ", "-", ".", "/", ":"});
    t.hour = reader.number(2);
    reader.separator({"时", "-", ".", "/", ":"});
    t.minute = reader.number(2);
    reader.separator({"分", "-", ".", "/", ":"});
    t.second = reader.number(2);
    // Once a "秒" follows the second, any text after it is ignored.
    if (!reader.rest().empty() && !reader.rest().starts_with("秒"))
        return std::nullopt;
    if (!inRange(t))
        return std::nullopt;
    return t;
}

} // namespace corvella::common
