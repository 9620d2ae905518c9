#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvella::common {

// A local date and time as the user and the clock see it.
struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const LocalDateTime&) const = default;
    // "YYYY-MM-DD HH:MM:SS"
    std::string iso() const;
};

// The text-to-date-time conversion: full-width characters folded, then year (≤4 digits),
// month, day, hour, minute, second (≤2 digits each, none read as 0), each but the last
// followed by an optional separator (年/月/日/时/分 or - . / :, a blank after the day), then
// the end or "秒". Nothing when the text does not convert or a value is out of range.
std::optional<LocalDateTime> parseDateTimeText(std::string_view utf8);

} // namespace corvella::common
