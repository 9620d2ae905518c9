#pragma once

#include <functional>
#include <string>

namespace corvella::platform {
class ClockSetter;
class HttpFetcher;
class Prompter;
} // namespace corvella::platform

namespace corvella::mainwindow {

// Sets the clock from the time page and tells the user how it went: done, or that the system
// refused to change the clock and why. `repaint` lets the window draw itself before the fetch
// blocks it. The clock may wait for the user's password; the window stays alive meanwhile and
// the message comes when the system has answered.
void synchroniseTime(platform::HttpFetcher& http, platform::ClockSetter& clock,
                     platform::Prompter& prompter, const std::string& timePageUrl,
                     const std::function<void()>& repaint);

} // namespace corvella::mainwindow
