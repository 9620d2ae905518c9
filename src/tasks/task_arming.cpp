#include "tasks/task_arming.h"

#include <QDateTime>

#include <algorithm>

namespace corvella::tasks {

namespace {
constexpr const char* noItemChecked = "您没有选中欲关闭项目!";
constexpr const char* targetInPast = "您设定的时间小于系统当前时间,\r\n请您重新设定时间!";
constexpr const char* noCountdown = "您没有设定时间,\r\n请您重新设定时间!";
constexpr const char* noProgram = "您没有选择需要运行的程序,\r\n请您重新选择需要运行的程序!";

// The difference plus 1/172800, truncated toward zero: a target one second past still counts
// as now, so a task set for the current second is not refused.
std::int64_t secondsCount(std::int64_t difference)
{
    return difference < 0 ? difference + 1 : difference;
}

bool isZeroOrEmpty(const std::string& box)
{
    return box.empty() || box == "0";
}

// Wall-clock arithmetic, the way the clock on the desk reads: the values are taken as UTC so
// that no zone's daylight-saving gap can make a time invalid (Qt then counts 0 seconds to it,
// and a target in the gap would fire at once instead of being refused as past).
QDateTime toQt(const common::LocalDateTime& time)
{
    return QDateTime(QDate(time.year, time.month, time.day),
                     QTime(time.hour, time.minute, time.second), Qt::UTC);
}
} // namespace

const char* statusTextOf(TaskFunction function)
{
    switch (function) {
    case TaskFunction::PowerOff: return "关闭电脑";
    case TaskFunction::Restart: return "重启电脑";
    case TaskFunction::Reminder: return "事务提醒";
    case TaskFunction::RunProgram: return "运行程序";
    case TaskFunction::ClosePrograms: return "关闭程序";
    case TaskFunction::None: break;
    }
    return "";
}

std::optional<std::string> armingRefusal(const ArmingForm& form)
{
    if (form.function == TaskFunction::ClosePrograms && !form.anyItemChecked)
        return noItemChecked;
    if (form.atTime && (!form.secondsToTarget || secondsCount(*form.secondsToTarget) < 0))
        return targetInPast;
    if (!form.atTime && isZeroOrEmpty(form.boxes[0]) && isZeroOrEmpty(form.boxes[1]) &&
        isZeroOrEmpty(form.boxes[2]))
        return noCountdown;
    if (form.function == TaskFunction::RunProgram && form.programBox.empty())
        return noProgram;
    return std::nullopt;
}

std::int64_t boxNumber(std::string_view text)
{
    constexpr std::int64_t ceiling = 1'000'000'000;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        value = std::min(ceiling, value * 10 + (c - '0'));
    }
    return value;
}

std::string atTimeText(int year, int month, int day, const std::array<std::string, 3>& boxes)
{
    return std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) + "日" +
           boxes[0] + "时" + boxes[1] + "分" + boxes[2] + "秒";
}

std::int64_t secondsBetween(const common::LocalDateTime& from, const common::LocalDateTime& to)
{
    return toQt(from).secsTo(toQt(to));
}

common::LocalDateTime plusSeconds(const common::LocalDateTime& time, std::int64_t seconds)
{
    const QDateTime moved = toQt(time).addSecs(seconds);
    return {moved.date().year(), moved.date().month(),  moved.date().day(),
            moved.time().hour(), moved.time().minute(), moved.time().second()};
}

} // namespace corvella::tasks
