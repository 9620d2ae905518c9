#pragma once

#include <string>
#include <string_view>

namespace corvella::platform::win32 {

// The program's texts are UTF-8; Windows' own calls take UTF-16.
std::wstring toWide(std::string_view utf8);
std::string fromWide(std::wstring_view wide);

} // namespace corvella::platform::win32
