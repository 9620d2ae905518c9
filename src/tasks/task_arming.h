#pragma once

#include "common/date_time_text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvella::tasks {

// What the armed task does when it fires, in the order the function radios stand.
enum class TaskFunction { None, PowerOff, Restart, Reminder, RunProgram, ClosePrograms };

// The main window's status bar text for a task of this kind; empty for None.
const char* statusTextOf(TaskFunction function);

// What the arming checks look at, read from the window once.
struct ArmingForm {
    TaskFunction function = TaskFunction::None;
    bool anyItemChecked = false; // in the running-window list
    bool atTime = true;          // otherwise a countdown
    // At-time mode: seconds from now to the target; nothing when the target is invalid.
    std::optional<std::int64_t> secondsToTarget;
    std::array<std::string, 3> boxes; // hours, minutes, seconds as typed
    std::string programBox;
};

// The warning that keeps the task from arming, checked in a fixed order so the user always
// hears about the first problem; nothing when the task may arm.
std::optional<std::string> armingRefusal(const ArmingForm& form);

// A time box read as a number: leading digits, none read as 0; saturates far above any bound.
std::int64_t boxNumber(std::string_view text);

// The at-time target text for the date-time conversion: Y年M月D日 and the boxes as typed.
std::string atTimeText(int year, int month, int day, const std::array<std::string, 3>& boxes);

// Local clock arithmetic, whole seconds, as the wall clock reads: a daylight-saving change
// between the two times is not counted.
std::int64_t secondsBetween(const common::LocalDateTime& from, const common::LocalDateTime& to);
common::LocalDateTime plusSeconds(const common::LocalDateTime& time, std::int64_t seconds);

} // namespace corvella::tasks
