/*
 * Builds the date-and-time text that the main window's status clock shows on each tick.
 */
#include "mainwindow/status_clock.h"

namespace corvella::mainwindow {

std::string statusClockText(const common::LocalDateTime& now)
{
    using std::to_string;
    std::string text =
        to_string(now.year) + "年" + to_string(now.month) + "月" + to_string(now.day) + "日";
    // The lowest nonzero field decides what is printed, so 13:00:09 still prints 13时0分9秒, and
    // 00:05:00 prints 0时5分.
    if (now.second != 0)
        text += to_string(now.hour) + "时" + to_string(now.minute) + "分" + to_string(now.second) +
                "秒";
    else if (now.minute != 0)
        text += to_string(now.hour) + "时" + to_string(now.minute) + "分";
    else if (now.hour != 0)
        text += to_string(now.hour) + "时";
    return text;
}

} // namespace corvella::mainwindow
