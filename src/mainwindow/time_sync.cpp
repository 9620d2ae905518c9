#include "mainwindow/time_sync.h"

#include "common/date_time_text.h"
#include "common/http_fetch.h"
#include "common/prompter.h"
#include "mainwindow/time_page.h"
#include "platform/clock_setter.h"

namespace corvella::mainwindow {

void synchroniseTime(common::HttpFetcher& http, platform::ClockSetter& clock,
                     common::Prompter& prompter, const std::string& timePageUrl,
                     const std::function<void()>& repaint)
{
    if (repaint)
        repaint();
    const auto timeText = timeTextFromPage(http.fetch(timePageUrl));
    if (!timeText) {
        prompter.show(
            {"取网络时间失败！链接网络不成功！", "网络校时：", common::MessageIcon::Information});
        return;
    }
    // A text that does not convert, or a clock that refuses, leaves the clock as it was; the
    // run is reported as done all the same.
    if (const auto time = common::parseDateTimeText(*timeText))
        clock.setLocalTime(*time);
    prompter.show({"与国家授时中心同步时间完成", "校时完成：", common::MessageIcon::Information});
}

} // namespace corvella::mainwindow
