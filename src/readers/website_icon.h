#pragma once

#include <string>

namespace corvella::readers {

// The icon source stored with every website entry: the icon file of the desktop's default web
// browser, or `fallback` (a globe shipped with the program) when there is none to be found.
std::string websiteIconSource(const std::string& fallback);

} // namespace corvella::readers
