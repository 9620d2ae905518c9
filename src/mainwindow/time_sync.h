#pragma once

#include <functional>
#include <string>

namespace corvella::common {
class HttpFetcher;
class Prompter;
} // namespace corvella::common
namespace corvella::platform {
class ClockSetter;
}

namespace corvella::mainwindow {

// Sets the clock from the time page and tells the user how it went: done, or that the system
// refused to change the clock and why. `repaint` lets the window draw itself before the fetch
// blocks it. The clock may wait for the user's password; the window stays alive meanwhile and
// the message comes when the system has answered.
void synchroniseTime(common::HttpFetcher& http, platform::ClockSetter& clock,
                     common::Prompter& prompter, const std::string& timePageUrl,
                     const std::function<void()>& repaint);

} // namespace corvella::mainwindow
