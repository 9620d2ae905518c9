/*
 * Drives Banner through pause() and step() and checks the label's position, text and click target
 * at every step. runPass leaves the pause once, then steps until a step reports a stepPeriod of 0,
 * recording each step on the way. slide() builds the positions a pass should show. The tests cover
 * the resting state, four passes that alternate two texts, and which page a click opens.
 */
#include "mainwindow/banner.h"

#include <gtest/gtest.h>

using corvella::mainwindow::Banner;
using corvella::mainwindow::BannerEffect;
using corvella::mainwindow::BannerTexts;
using corvella::mainwindow::makerForumPage;
using corvella::mainwindow::makerHomePage;

namespace {

// One pass as the label shows it, step by step.
struct Pass {
    std::vector<int> xs; // the label's left edge after each step
    std::vector<std::string> texts;
    std::vector<std::string> clickTargets;
    BannerEffect end;
};

// pause() must start stepping at Banner::stepPeriod; the 2000-step bound only stops a pass that
// never ends.
Pass runPass(Banner& banner)
{
    const BannerEffect start = banner.pause();
    EXPECT_EQ(start.pausePeriod, 0);
    EXPECT_EQ(start.stepPeriod, Banner::stepPeriod);
    Pass pass;
    for (int i = 0; i < 2000; ++i) {
        pass.end = banner.step();
        pass.xs.push_back(pass.end.labelX);
        pass.texts.push_back(pass.end.text);
        pass.clickTargets.push_back(banner.clickTarget());
        if (pass.end.stepPeriod == 0)
            break;
        EXPECT_EQ(pass.end.pausePeriod, 0);
    }
    return pass;
}

// Right one pixel a step from `from` to 642, the turn (out to 643 and straight back), then
// left to 231.
std::vector<int> slide(int from)
{
    // Starting from 296, this gives 297 to 642 (346 steps), then 642 again, then 641 down to 231
    // (411 steps): 758 steps in all.
    std::vector<int> xs;
    for (int x = from + 1; x <= 642; ++x)
        xs.push_back(x);
    xs.push_back(642);
    for (int x = 641; x >= 231; --x)
        xs.push_back(x);
    return xs;
}

TEST(Banner, StartsAtRestWithTheOpeningText)
{
    Banner banner;
    EXPECT_EQ(banner.labelX(), 296);
    EXPECT_EQ(banner.text(), BannerTexts::opening);
    EXPECT_EQ(banner.passes(), 0);
}

TEST(Banner, PassesSlideOutAndBackAlternatingNoticeAndServices)
{
    Banner banner;
    const struct {
        int from;
        const std::string& text;
    } passes[] = {
        {296, BannerTexts::notice},
        {231, BannerTexts::services},
        {231, BannerTexts::notice},
        {231, BannerTexts::services},
    };
    std::string shown = BannerTexts::opening;
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n + 1);
        const Pass pass = runPass(banner);
        const std::vector<int> expected = slide(passes[n].from);
        EXPECT_EQ(pass.xs, expected);
        // The text changes at the turn, out of sight.
        const std::size_t turn = 642 - passes[n].from;
        // turn is the number of steps before the repeated 642. From 296 it is 346, so steps 1 to
        // 346 show the old text and step 347 onward shows the new one; from 231 it is 411.
        ASSERT_EQ(pass.texts.size(), expected.size());
        for (std::size_t i = 0; i < pass.texts.size(); ++i)
            ASSERT_EQ(pass.texts[i], i < turn ? shown : passes[n].text) << "step " << i + 1;
        shown = passes[n].text;

        EXPECT_EQ(pass.end.stepPeriod, 0);
        EXPECT_EQ(pass.end.pausePeriod, Banner::pausePeriod);
        EXPECT_EQ(banner.passes(), n + 1);
    }
}

TEST(Banner, ClickOpensTheHomePageOnlyWhileTheNoticeIsShown)
{
    Banner banner;
    EXPECT_EQ(banner.clickTarget(), makerForumPage);

    const Pass first = runPass(banner);
    const std::size_t turn = 642 - 296;
    // Index turn - 1 is the step that first reaches 642, still showing the opening text; ten steps
    // after the change the notice is shown while the label is still moving.
    EXPECT_EQ(first.clickTargets[turn - 1], makerForumPage);
    EXPECT_EQ(first.clickTargets[turn + 10], makerHomePage) << "while moving";
    EXPECT_EQ(banner.clickTarget(), makerHomePage);

    runPass(banner);
    EXPECT_EQ(banner.text(), BannerTexts::services);
    EXPECT_EQ(banner.clickTarget(), makerForumPage);
}

} // namespace
