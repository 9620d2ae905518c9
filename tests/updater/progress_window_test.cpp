#include "common/period_timer.h"
#include "support/find_widget.h"
#include "updater/download_progress.h"
#include "updater/progress_window.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace corvella::updater {
namespace {

struct SteppedProgress final : DownloadProgress {
    std::int64_t bytesReceived() const override { return received; }
    std::int64_t takeSpeedCount() override { return std::exchange(sinceLastQuery, 0); }
    double packageSize() const override { return size; }

    std::int64_t received = 0;
    std::int64_t sinceLastQuery = 0;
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
    for (const Case& c :
         {Case{"图片框1", {0, 0, 328, 152}, ""}, Case{"透明标签1", {24, 12, 96, 32}, "Lumivar"},
          Case{"透明标签2", {80, 48, 120, 24}, "软件在线更新"},
          Case{"透明标签", {5, 127, 264, 24}, ""}}) {
        auto* label = testing::findNamed<QLabel>(window, c.name);
        EXPECT_EQ(label->geometry(), c.geometry) << c.name;
        EXPECT_EQ(label->text(), QString::fromUtf8(c.text)) << c.name;
    }
    EXPECT_EQ(testing::findNamed<QLabel>(window, "透明标签")->parentWidget(), window.图片框1);
    EXPECT_EQ(window.进度条1->geometry(), QRect(7, 164, 312, 20));
    EXPECT_EQ(window.进度条1->value(), 0);
    EXPECT_EQ(window.时钟->period(), 1000);
}

TEST(ProgressWindow, EachSecondShowsShareAndSpeedOfThatSecond)
{
    SteppedProgress progress;
    ProgressWindow window(progress, nullptr);

    progress.received = 300;
    progress.sinceLastQuery = 1536;
    window.showProgress();
    EXPECT_EQ(window.进度条1->value(), 0) << "no size reported yet";
    EXPECT_EQ(window.透明标签->text(), "下载速度：1KB/秒 ");

    progress.size = 1000;
    progress.received = 495;
    window.showProgress();
    EXPECT_EQ(window.进度条1->value(), 50);
    EXPECT_EQ(window.透明标签->text(), "下载速度：0KB/秒 ") << "the count restarts every query";
}

} // namespace
} // namespace corvella::updater
