#include "mainwindow/banner.h"

namespace corvella::mainwindow {

namespace {

// The label has left the window once its left edge passes this; it turns back there.
constexpr int turnX = 643;
// Where a pass ends and the label rests, a little left of where it started.
constexpr int restX = 231;

} // namespace

const std::string BannerTexts::opening = "Lumivar 软件工作室 · 专业软件开发，欢迎洽谈合作";
const std::string BannerTexts::notice = "Lumivar 软件工作室 © 2009-2026 版权所有";
const std::string BannerTexts::services = "承接定制开发：进销存、企业管理系统及中小型应用软件";

BannerEffect Banner::pause()
{
    parity_ = passCounter_ % 2 == 0 ? 1 : 0;
    scrollDirection_ = 1;
    stepPeriod_ = stepPeriod;
    pausePeriod_ = 0;
    return effect();
}

BannerEffect Banner::step()
{
    if (scrollDirection_ == 1) {
        ++x_;
        if (x_ >= turnX) {
            scrollDirection_ = 0;
            text_ = parity_ == 1 ? BannerTexts::notice : BannerTexts::services;
        }
    }
    // Not an else: the step that turns also takes the first pixel back.
    if (scrollDirection_ == 0) {
        --x_;
        if (x_ <= restX) {
            ++passCounter_;
            stepPeriod_ = 0;
            pausePeriod_ = pausePeriod;
        }
    }
    return effect();
}

std::string Banner::clickTarget() const
{
    return text_ == BannerTexts::notice ? makerHomePage : makerForumPage;
}

BannerEffect Banner::effect() const
{
    return {x_, text_, pausePeriod_, stepPeriod_};
}

} // namespace corvella::mainwindow
