#pragma once

#include <optional>
#include <string>

namespace corvella::platform {

// The desktop entry file of the user's default web browser, when the desktop names one.
std::optional<std::string> defaultWebBrowserLauncher();

} // namespace corvella::platform
