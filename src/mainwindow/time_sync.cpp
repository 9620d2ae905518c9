#include "mainwindow/time_sync.h"

#include "common/date_time_text.h"
#include "mainwindow/time_page.h"
#include "platform/clock_setter.h"
#include "platform/http_fetch.h"
#include "platform/prompter.h"

namespace corvella::mainwindow {

namespace {

const platform::Message completed{"与国家授时中心同步时间完成", "校时完成：",
                                  platform::MessageIcon::Information};

std::string refusalText(const platform::ClockAnswer& answer)
{
    std::string reason;
    switch (answer.refusal) {
    case platform::ClockRefusal::None: return {};
    case platform::ClockRefusal::AutomaticSync:
        reason = "系统已开启自动时间同步，由它校准时钟";
        break;
    case platform::ClockRefusal::NotPermitted:
        reason = "没有更改系统时间的权限（或没有输入密码）";
        break;
    case platform::ClockRefusal::NoAnswer: reason = "系统没有及时答复"; break;
    case platform::ClockRefusal::Impossible: reason = "网页给出的时刻在本地时区不存在"; break;
    case platform::ClockRefusal::Other: reason = answer.systemText; break;
    }
    std::string text = "系统拒绝更改时钟，时间没有同步。";
    if (!reason.empty())
        text += "\r\n原因：" + reason;
    return text;
}

} // namespace

void synchroniseTime(platform::HttpFetcher& http, platform::ClockSetter& clock,
                     platform::Prompter& prompter, const std::string& timePageUrl,
                     const std::function<void()>& repaint)
{
    if (repaint)
        repaint();
    const auto timeText = timeTextFromPage(http.fetch(timePageUrl));
    if (!timeText) {
        prompter.show(
            {"取网络时间失败！链接网络不成功！", "网络校时：", platform::MessageIcon::Information});
        return;
    }
    // A time text that does not convert leaves the clock as it was and is reported as done,
    // as it always was. A clock the system refuses to set is said to be refused, and why.
    const auto time = common::parseDateTimeText(*timeText);
    if (!time) {
        prompter.show(completed);
        return;
    }
    clock.setLocalTime(*time, [&prompter](const platform::ClockAnswer& answer) {
        if (answer.set())
            prompter.show(completed);
        else
            prompter.show({refusalText(answer), "网络校时：", platform::MessageIcon::Warning});
    });
}

} // namespace corvella::mainwindow
