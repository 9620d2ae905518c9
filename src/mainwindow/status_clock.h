#pragma once

#include "common/date_time_text.h"

#include <string>

namespace corvella::mainwindow {

// The status bar's date and time: 2010年4月15日13时5分9秒, shortened at zero seconds
// (…13时5分), at zero minutes too (…13时) and at midnight to the date alone.
std::string statusClockText(const common::LocalDateTime& now);

} // namespace corvella::mainwindow
