#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvella::mainwindow {

// The time text ("2010年4月15日13时50分18秒", UTF-8) cut out of the time page's body: the bytes
// up to the first zero are GBK text; after the first "服务器时间:" the script calls
// "document.write('" give the date (part 2, up to "')") and, in part 5, "var hrs = ",
// "var min = " and "var sec = " up to ";". Nothing when a marker or a part is missing.
std::optional<std::string> timeTextFromPage(std::string_view body);

} // namespace corvella::mainwindow
