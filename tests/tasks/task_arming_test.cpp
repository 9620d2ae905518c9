/*
 * Tests the checks run before a task is armed: which refusal armingRefusal returns for a form, and
 * in what order it checks. It also covers how the time boxes read as numbers and build the target
 * text, and how the local-clock helpers count seconds across day, month and daylight-saving
 * boundaries. Refusals are compared as whole message strings, so any change of wording or line
 * break fails here.
 */
#include "tasks/task_arming.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace corvella::tasks {
namespace {

// The refusal texts armingRefusal returns, compared verbatim below, CRLF line breaks included.
constexpr const char* noItem = "您没有选中欲关闭项目!";
constexpr const char* past = "您设定的时间小于系统当前时间,\r\n请您重新设定时间!";
constexpr const char* noTime = "您没有设定时间,\r\n请您重新设定时间!";
constexpr const char* noProgram = "您没有选择需要运行的程序,\r\n请您重新选择需要运行的程序!";

// Builds an at-time form, the default mode. A nullopt secondsToTarget stands for a target that
// could not be read; negative values are seconds already past.
ArmingForm atTime(TaskFunction function, std::optional<std::int64_t> secondsToTarget)
{
    ArmingForm form;
    form.function = function;
    form.secondsToTarget = secondsToTarget;
    return form;
}

// Builds a countdown form from the hour, minute and second boxes, in that order. With atTime
// false, secondsToTarget is left unset.
ArmingForm countdown(TaskFunction function, std::array<std::string, 3> boxes)
{
    ArmingForm form;
    form.function = function;
    form.atTime = false;
    form.boxes = std::move(boxes);
    return form;
}

TEST(ArmingRefusal, ChecksInOrderAndNamesTheFirstProblem)
{
    // Both helpers take the form by value and return the changed copy, so they wrap atTime or
    // countdown inside a case.
    auto withProgram = [](ArmingForm form, std::string text) {
        form.programBox = std::move(text);
        return form;
    };
    auto withItem = [](ArmingForm form) {
        form.anyItemChecked = true;
        return form;
    };
    // The table fixes the order of checks. For closing, nothing checked wins over a bad target;
    // the past-time check wins over a missing program. A target one second past still arms, two
    // seconds do not. A countdown of "00" is not read as zero.
    const struct {
        const char* what;
        ArmingForm form;
        std::optional<std::string> refusal;
    } cases[] = {
        {"close with nothing checked beats a past time",
         atTime(TaskFunction::ClosePrograms, std::nullopt), noItem},
        {"close with an item checked", withItem(atTime(TaskFunction::ClosePrograms, 5)), {}},
        {"invalid target", atTime(TaskFunction::PowerOff, std::nullopt), past},
        {"two seconds past", atTime(TaskFunction::PowerOff, -2), past},
        {"one second past is now", atTime(TaskFunction::PowerOff, -1), {}},
        {"the current second", atTime(TaskFunction::Reminder, 0), {}},
        {"past time beats a missing program", atTime(TaskFunction::RunProgram, -5), past},
        {"countdown of zeros and nothing", countdown(TaskFunction::Reminder, {"0", "", "0"}),
         noTime},
        {"00 is not caught", countdown(TaskFunction::Reminder, {"00", "0", ""}), {}},
        {"countdown ignores the target", countdown(TaskFunction::None, {"0", "0", "10"}), {}},
        {"run with an empty box", countdown(TaskFunction::RunProgram, {"1", "0", "0"}), noProgram},
        {"run with a blank box passes",
         withProgram(countdown(TaskFunction::RunProgram, {"1", "0", "0"}), " "),
         {}},
        {"no function still arms", atTime(TaskFunction::None, 60), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(armingRefusal(c.form), c.refusal) << c.what;
}

TEST(TimeBoxes, ReadAsNumbersAndComposeTheTargetText)
{
    // Empty or non-numeric text reads as 0, and leading zeros are read as plain decimal. An
    // overlong number only has to come out above 59 so that the range check still refuses it.
    EXPECT_EQ(boxNumber(""), 0);
    EXPECT_EQ(boxNumber("abc"), 0);
    EXPECT_EQ(boxNumber("007"), 7);
    EXPECT_GT(boxNumber("99999999999999999999999"), 59);
    // Box text goes into the target as typed, so an empty hour box leaves nothing before the hour
    // marker. parseDateTimeText still reads that as hour 0, while "024" does not parse at all.
    EXPECT_EQ(atTimeText(2026, 3, 4, {"", "5", "06"}), "2026年3月4日时5分06秒");
    EXPECT_EQ(common::parseDateTimeText(atTimeText(2026, 3, 4, {"", "5", "06"})),
              (common::LocalDateTime{2026, 3, 4, 0, 5, 6}));
    EXPECT_FALSE(common::parseDateTimeText(atTimeText(2026, 3, 4, {"024", "0", "0"})));
}

TEST(LocalClock, StepsAcrossDayAndMonthEnds)
{
    // Adding 19 seconds to 23:59:50 crosses both midnight and the month end: 10 seconds reach
    // 00:00:00 and 9 more reach 00:00:09.
    const common::LocalDateTime before{2026, 1, 31, 23, 59, 50};
    const common::LocalDateTime after{2026, 2, 1, 0, 0, 9};
    EXPECT_EQ(plusSeconds(before, 19), after);
    EXPECT_EQ(secondsBetween(before, after), 19);
    EXPECT_EQ(secondsBetween(after, before), -19);
}

// A zone whose clocks skip 02:00-03:00 on 2026-03-29: a target in that hour is a time like any
// other, seven and a half hours before now, refused as past rather than counted as now.
TEST(LocalClock, CountsThroughADaylightSavingGap)
{
    // TZ is changed only around the two computations. It is put back, or unset if it was unset
    // before, ahead of any expectation.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    const common::LocalDateTime now{2026, 3, 29, 10, 0, 0};
    const common::LocalDateTime inTheGap{2026, 3, 29, 2, 30, 0};
    const auto seconds = secondsBetween(now, inTheGap);
    const auto moved = plusSeconds({2026, 3, 29, 1, 59, 59}, 1);
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);

    // From 02:30 back to 10:00 is seven and a half hours, 27000 seconds, and negative because the
    // target is earlier. One second after 01:59:59 counts to 02:00:00 even though the zone skips
    // that hour.
    EXPECT_EQ(seconds, -27000);
    EXPECT_EQ(moved, (common::LocalDateTime{2026, 3, 29, 2, 0, 0}));
}

} // namespace
} // namespace corvella::tasks
