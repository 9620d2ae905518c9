#pragma once

#include <string>
#include <string_view>

namespace corvella::common {

// Texts are UTF-8 inside the program; files and pages of the outside world that speak the
// GBK code page are converted at the boundary. The conversion is the system's own (iconv, or
// Windows' code page 936), in src/platform. Bytes that do not convert become U+FFFD on the
// way in and '?' on the way out, so a conversion never fails and never loses the rest.
std::string gbkToUtf8(std::string_view gbk);
std::string utf8ToGbk(std::string_view utf8);

} // namespace corvella::common
