/*
 * Builds the update progress window over a hand-driven DownloadProgress and checks its layout,
 * object names, refresh timer and what one refresh shows. SteppedProgress lets a test set the
 * received bytes, the bytes since the last speed query and the package size, then call
 * showProgress directly instead of waiting for the timer. Controls are found by the names in
 * progressWindowName, so a renamed control fails these tests.
 */
#include "common/period_timer.h"
#include "support/find_widget.h"
#include "updater/download_progress.h"
#include "updater/progress_window.h"
#include "updater/progress_window_names.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace corvella::updater {
namespace {

namespace name = progressWindowName;

struct SteppedProgress final : DownloadProgress {
    std::int64_t bytesReceived() const override { return received; }
    // Hands back the count and zeroes it in one step, so each query reports only what arrived
    // since the one before.
    std::int64_t takeSpeedCount() override { return std::exchange(sinceLastQuery, 0); }
    double packageSize() const override { return size; }

    std::int64_t received = 0;
    std::int64_t sinceLastQuery = 0;
    // Zero stands for a size not yet known.
    double size = 0;
};

TEST(ProgressWindow, ControlsSitWhereTheWindowWasDrawn)
{
    SteppedProgress progress;
    QWidget owner;
    ProgressWindow window(progress, &owner);
    EXPECT_EQ(window.windowTitle(), "在线更新");
    EXPECT_EQ(window.size(), QSize(333, 222));
    struct Case {
        const char* name;
        QRect geometry;
        const char* text;
    };
    for (const Case& c : {Case{name::picture, {0, 0, 328, 152}, ""},
                          Case{name::productName, {24, 12, 96, 32}, "Lumivar"},
                          Case{name::caption, {80, 48, 120, 24}, "软件在线更新"},
                          Case{name::speed, {5, 127, 264, 24}, ""}}) {
        auto* label = testing::findNamed<QLabel>(window, c.name);
        EXPECT_EQ(label->geometry(), c.geometry) << c.name;
        EXPECT_EQ(label->text(), QString::fromUtf8(c.text)) << c.name;
    }
    EXPECT_EQ(window.objectName(), name::window);
    // The speed label is a child of the picture label, so its geometry above is relative to the
    // picture.
    EXPECT_EQ(testing::findNamed<QLabel>(window, name::speed)->parentWidget(),
              testing::findNamed<QLabel>(window, name::picture));
    auto* bar = testing::findNamed<QProgressBar>(window, name::progressBar);
    EXPECT_EQ(bar->geometry(), QRect(7, 164, 312, 20));
    EXPECT_EQ(bar->value(), 0);
    // A period of 1000 ms is what makes each refresh show one second's worth of speed.
    EXPECT_EQ(testing::findNamed<common::PeriodTimer>(window, name::refreshTimer)->period(), 1000);
}

TEST(ProgressWindow, EachSecondShowsShareAndSpeedOfThatSecond)
{
    SteppedProgress progress;
    ProgressWindow window(progress, nullptr);
    auto* bar = testing::findNamed<QProgressBar>(window, name::progressBar);
    auto* speed = testing::findNamed<QLabel>(window, name::speed);

    progress.received = 300;
    progress.sinceLastQuery = 1536;
    window.showProgress();
    // Without a size the bar stays at 0 even though 300 bytes have arrived.
    EXPECT_EQ(bar->value(), 0) << "no size reported yet";
    EXPECT_EQ(speed->text(), "下载速度：1KB/秒 ");

    progress.size = 1000;
    progress.received = 495;
    window.showProgress();
    EXPECT_EQ(bar->value(), 50);
    // The previous showProgress drained the 1536 bytes and nothing was added since, so the speed
    // falls to 0.
    EXPECT_EQ(speed->text(), "下载速度：0KB/秒 ") << "the count restarts every query";
}

} // namespace
} // namespace corvella::updater
