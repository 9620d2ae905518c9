/*
 * Checks that the main window's toolbar buttons, status clock, sliding banner and network time
 * sync drive the fixture's launcher, prompter, power control and clock, and what each of them
 * records. SetUp builds and starts one window per test. The tests trigger named QActions, or emit
 * ticks on named PeriodTimers themselves, so every step is deterministic and no test waits on a
 * real interval. TimeSyncTest swaps in a real curl fetcher pointed at a loopback HTTP server, and
 * each test sets that server's page body before it presses the sync button. The paint tests need a
 * window system that exposes the window, and one of them skips on the minimal platform.
 */
#include "cleaner/cleaner_window_names.h"
#include "common/gbk.h"
#include "common/period_timer.h"
#include "mainwindow/about_window_names.h"
#include "mainwindow/banner.h"
#include "mainwindow/launcher_fixture.h"
#include "mainwindow/main_window_names.h"
#include "mainwindow/toolbar_commands.h"
#include "platform/http_fetch.h"
#include "support/loopback_server.h"
#include "tasks/task_window_names.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QTest>

#include <gmock/gmock.h>

namespace corvella::mainwindow {
namespace {

namespace name = mainWindowName;

using corvella::testing::findNamed;
using platform::MessageAnswer;
using platform::PowerAction;
using ::testing::ElementsAre;

class ChoresTest : public corvella::testing::LauncherTest {
protected:
    // Asserting inside SetUp stops the test at once if the window fails to start, before any test
    // body looks up its children.
    void SetUp() override { ASSERT_TRUE(makeWindow().start().running); }
    // Looks up the action by its object name and triggers it synchronously, which is the same path
    // a toolbar click takes.
    void press(const char* hint) { findNamed<QAction>(*window, hint)->trigger(); }
    // Emits the timer's tick signal directly, so one step happens now and does not wait for the
    // timer's period.
    void tick(const char* timer) { emit findNamed<common::PeriodTimer>(*window, timer)->tick(); }
    int period(const char* timer)
    {
        // The banner tests read a period of 0 as a stopped timer: the pause timer reads 0 after
        // its tick hands over to the step timer.
        return findNamed<common::PeriodTimer>(*window, timer)->period();
    }
};

TEST_F(ChoresTest, TheToolbarRunsTheChoresOfItsButtons)
{
    // Checking the count of 10 first means a missing button fails here and not later in a name
    // lookup.
    ASSERT_EQ(findNamed<QWidget>(*window, name::toolbar)->actions().size(), 10);
    press(name::displaySettingsButton);
    press(name::mouseSettingsButton);
    press(name::volumeSettingsButton);
    // Display and mouse settings are run as command lines and volume is opened by name, so they
    // land in two different lists, each in press order.
    EXPECT_THAT(launcher.runs, ElementsAre("rundll32.exe shell32.dll,Control_RunDLL desk.cpl,,3",
                                           "rundll32.exe shell32.dll,Control_RunDLL main.cpl @0"));
    EXPECT_THAT(launcher.opens, ElementsAre("Sndvol32"));
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(ChoresTest, TheToolbarShowsTenDistinctPicturesOfItsOwn)
{
    const auto actions = findNamed<QWidget>(*window, name::toolbar)->actions();
    ASSERT_EQ(actions.size(), 10);
    std::vector<QImage> pictures;
    // Each icon is compared with every earlier one, which for 10 icons makes 45 comparisons, so
    // any two identical pictures fail.
    for (const QAction* action : actions) {
        // A picture of the desktop's theme would differ from desktop to desktop.
        EXPECT_TRUE(action->icon().name().isEmpty()) << action->text().toStdString();
        // A device pixel ratio of 1.0 makes the pixmap exactly 16 × 16 whatever the screen's
        // scaling.
        const QImage picture = action->icon().pixmap(QSize(16, 16), 1.0).toImage();
        ASSERT_EQ(picture.width(), 16) << action->text().toStdString();
        ASSERT_EQ(picture.height(), 16) << action->text().toStdString();
        for (const QImage& other : pictures)
            EXPECT_FALSE(picture == other) << action->text().toStdString();
        pictures.push_back(picture);
    }
}

TEST_F(ChoresTest, PowerOffAndRestartAskFirst)
{
    // Each queued answer is used by the next prompt. Cancelling the first power-off gives three
    // prompts but only two power requests.
    prompter.answerNext(MessageAnswer::Cancel);
    press(name::powerOffButton);
    prompter.answerNext(MessageAnswer::Ok);
    press(name::powerOffButton);
    prompter.answerNext(MessageAnswer::Ok);
    press(name::restartButton);

    EXPECT_THAT(prompter.texts(), ElementsAre("  确定现在关闭计算机吗", "  确定现在关闭计算机吗",
                                              "  确定现在重启计算机吗"));
    EXPECT_EQ(prompter.shown()[0].title, "提示：");
    EXPECT_EQ(prompter.shown()[0].buttons, platform::MessageButtons::OkCancel);
    EXPECT_THAT(
        power.requests,
        ElementsAre(platform::testing::FakePowerControl::Request{PowerAction::PowerOff, true},
                    platform::testing::FakePowerControl::Request{PowerAction::Restart, true}));
}

TEST_F(ChoresTest, IndexesOutsideTheTenDoNothing)
{
    // -1 and 10 lie just outside the valid indexes 0 to 9.
    for (const int index : {-1, 10})
        window->runToolbarCommand(index);
    EXPECT_TRUE(launcher.runs.empty());
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(ChoresTest, TheTaskWindowOpensOnce)
{
    press(name::taskWindowButton);
    QWidget* tasks = window->findChild<QWidget*>(tasks::taskWindowName::window);
    ASSERT_NE(tasks, nullptr);
    // The window is minimised before the second press to show that the press restores the existing
    // window and does not create a second one.
    tasks->showMinimized();
    press(name::taskWindowButton);
    EXPECT_EQ(window->findChildren<QWidget*>(tasks::taskWindowName::window).size(), 1);
    EXPECT_FALSE(tasks->isMinimized());
    EXPECT_EQ(tasks->windowTitle(), "计划任务");
}

TEST_F(ChoresTest, TheAboutWindowOpensOnce)
{
    // A second press must reuse the window that is already open, so only one child of that name
    // exists.
    press(name::aboutButton);
    press(name::aboutButton);
    EXPECT_EQ(window->findChildren<QWidget*>(aboutWindowName::window).size(), 1);
    EXPECT_EQ(window->findChild<QWidget*>(aboutWindowName::window)->windowTitle(), "关于我们：");
}

TEST_F(ChoresTest, TheCleanerOpensOnceWithoutCleaning)
{
    press(name::cleanerButton);
    QWidget* cleaner = window->findChild<QWidget*>(cleaner::cleanerWindowName::window);
    ASSERT_NE(cleaner, nullptr);
    EXPECT_TRUE(cleaner->isVisible());
    EXPECT_EQ(cleaner->windowTitle(), "清理系统垃圾");
    // After minimising, the second press must bring back the same cleaner, and it must still raise
    // no prompt, which means nothing was cleaned.
    cleaner->showMinimized();
    press(name::cleanerButton);
    EXPECT_EQ(window->findChildren<QWidget*>(cleaner::cleanerWindowName::window).size(), 1);
    EXPECT_FALSE(cleaner->isMinimized());
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(ChoresTest, TheStatusClockShowsTheTimeEverySecond)
{
    // The injected time source replaces the real clock, so a single tick shows a known date and
    // time.
    window->setTimeSource([] { return common::LocalDateTime{2010, 4, 15, 13, 5, 9}; });
    EXPECT_EQ(period(name::statusClockTimer), 1000);
    tick(name::statusClockTimer);
    EXPECT_EQ(window->statusText(1), "2010年4月15日13时5分9秒");
    // Status part 0 holds the fixed label and part 1 holds the formatted time.
    EXPECT_EQ(window->statusText(0), "现在时间：");
}

TEST_F(ChoresTest, TheBannerPausesSlidesAndOpensTheMakersPages)
{
    auto* label = findNamed<QLabel>(*window, name::banner);
    // A click before any sliding opens the forum page, and it goes to the launcher as an explorer
    // command.
    QTest::mousePress(label, Qt::LeftButton);
    EXPECT_THAT(launcher.runs, ElementsAre(std::string("explorer ") + makerForumPage));

    // At the start only the pause timer runs, with a period of 3 s. Its tick stops it and starts
    // the step timer at Banner::stepPeriod.
    EXPECT_EQ(period(name::bannerPauseTimer), 3000);
    EXPECT_EQ(period(name::bannerStepTimer), 0);
    tick(name::bannerPauseTimer);
    EXPECT_EQ(period(name::bannerPauseTimer), 0);
    EXPECT_EQ(period(name::bannerStepTimer), Banner::stepPeriod);
    // Steps until the text switches to the notice. This loop relies on the banner changing its
    // text during a pass.
    while (label->text().toStdString() != BannerTexts::notice)
        tick(name::bannerStepTimer);
    EXPECT_GE(label->x(), 642);
    launcher.runs.clear();
    QTest::mousePress(label, Qt::LeftButton);
    // Once the notice shows, a click opens the home page and no longer the forum page.
    EXPECT_THAT(launcher.runs, ElementsAre(std::string("explorer ") + makerHomePage));
    // The step timer stops itself at the end of a pass. The label then rests at x 231 and the
    // pause timer is back at 3000.
    while (period(name::bannerStepTimer) != 0)
        tick(name::bannerStepTimer);
    EXPECT_EQ(label->x(), 231);
    EXPECT_EQ(period(name::bannerPauseTimer), 3000);
}

TEST_F(ChoresTest, TheBannerStandsStillWhileTheWindowIsHiddenOrMinimised)
{
    // Both timers are held so that their running state can be checked across show, minimise,
    // restore and hide.
    auto* pause = findNamed<common::PeriodTimer>(*window, name::bannerPauseTimer);
    auto* step = findNamed<common::PeriodTimer>(*window, name::bannerStepTimer);
    EXPECT_FALSE(pause->running()) << "before the window is shown";
    window->show();
    EXPECT_TRUE(pause->running());
    tick(name::bannerPauseTimer);
    tick(name::bannerStepTimer);
    ASSERT_TRUE(step->running());
    const int x = findNamed<QLabel>(*window, name::banner)->x();

    window->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(step->running());
    EXPECT_FALSE(pause->running());
    window->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(step->running());
    // Restoring resumes the step timer and leaves the pause timer stopped, because a pass was
    // already under way.
    EXPECT_FALSE(pause->running()) << "a pass goes on where it stood";
    window->hide();
    EXPECT_FALSE(step->running());
    window->show();
    EXPECT_TRUE(step->running());
    EXPECT_EQ(step->period(), Banner::stepPeriod);
    // The same x after hiding and showing again proves that no steps ran while the window was
    // hidden.
    EXPECT_EQ(findNamed<QLabel>(*window, name::banner)->x(), x);
}

TEST_F(ChoresTest, TheBannerLooksAsAPlainLabelOfItsTextWould)
{
    auto* label = findNamed<QLabel>(*window, name::banner);
    // A plain label with the same geometry and a filled background is the reference; the banner's
    // grab must match it pixel for pixel.
    QLabel plain(window.get());
    plain.setGeometry(label->geometry());
    plain.setAutoFillBackground(true);
    for (const std::string& text : {BannerTexts::opening, BannerTexts::notice}) {
        label->setText(QString::fromStdString(text));
        plain.setText(label->text());
        EXPECT_TRUE(label->grab().toImage() == plain.grab().toImage()) << text;
    }
}

// Every paint a widget of the window receives, by the area it covers.
class PaintRecorder : public QObject {
public:
    // Only the window and the children it has at construction are watched. Widgets created later
    // are not recorded.
    explicit PaintRecorder(QWidget& window)
    {
        window.installEventFilter(this);
        for (QWidget* child : window.findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    std::vector<std::pair<QString, QRect>> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paints.emplace_back(watched->objectName(),
                                static_cast<QPaintEvent*>(event)->region().boundingRect());
        // Returning false lets every event go on to its widget, so the recorder only observes.
        return false;
    }
};

TEST_F(ChoresTest, ASlidingBannerRepaintsOnlyTheColumnItLeaves)
{
    // A widget that moves is scrolled on screen and only the uncovered strip repainted, where the
    // platform's window buffer can scroll; the minimal one cannot, so it repaints every move whole.
    if (QGuiApplication::platformName() == QLatin1String("minimal"))
        GTEST_SKIP() << "the minimal platform repaints every moved widget whole";
    // The clock would repaint its own part of the status bar in between.
    findNamed<common::PeriodTimer>(*window, name::statusClockTimer)->setPeriod(0);
    // The window must be shown and exposed, because paints only happen on a real, visible window.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The step timer's own 16 ms clock would move the banner between the test's ticks wherever a
    // tick and its repaint take longer than that (a loaded machine, a sanitized build), and two
    // moves between paints repaint two columns: here the test's ticks alone move it.
    findNamed<common::PeriodTimer>(*window, name::bannerStepTimer)
        ->findChild<QTimer*>()
        ->blockSignals(true);
    tick(name::bannerPauseTimer);
    tick(name::bannerStepTimer); // the first move may still find the window's first paint pending
    // Flushes the paints left from the warm-up moves, so they are not recorded.
    QCoreApplication::processEvents();

    // The recorder is made after the warm-up, so it sees only the 20 measured steps.
    PaintRecorder recorder(*window);
    // The event loop runs between two steps, as it does between two ticks of the step timer.
    for (int step = 0; step < 20; ++step) {
        tick(name::bannerStepTimer);
        QCoreApplication::processEvents();
    }
    // One move at the warm-up tick plus 20 in the loop gives 21 one-pixel moves, so x is startX +
    // 21.
    EXPECT_EQ(findNamed<QLabel>(*window, name::banner)->x(), Banner::startX + 21);
    for (const auto& [widget, area] : recorder.paints) {
        // Each recorded paint may cover at most one column, the strip the banner just left.
        EXPECT_LE(area.width(), 1)
            << widget.toStdString() << " repainted " << area.width() << " × " << area.height();
        // The styled status bar beneath costs many times the column of the track's picture.
        EXPECT_TRUE(widget == name::banner || widget == "bannerTrack")
            << widget.toStdString() << " repainted beneath the banner";
    }
}

TEST_F(ChoresTest, TheBannerTrackLooksAsWhatLiesBeneathIt)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    findNamed<QLabel>(*window, name::banner)->hide();
    auto* track = findNamed<QWidget>(*window, "bannerTrack");
    // A track wider than 300 pixels makes the comparison cover a real area rather than a sliver.
    ASSERT_GT(track->width(), 300);
    // Grabs the track's area with the track shown and then hidden. Equal images mean the track
    // draws exactly what lies beneath it.
    const auto looks = [&] {
        track->show();
        const QImage shown = window->grab(track->geometry()).toImage();
        track->hide();
        const QImage beneath = window->grab(track->geometry()).toImage();
        return shown == beneath;
    };
    EXPECT_TRUE(looks());
    // A long text in status part 2 reaches under the track, so the second check covers text as
    // well as the plain background.
    window->setStatusText(2, "磁盘空间不足，请清理磁盘空间不足，请清理磁盘空间不足");
    EXPECT_TRUE(looks()) << "a text in the part beneath shows through";
}

// The time page as the time service serves it, in GBK.
std::string timePage(const std::string& hours)
{
    // The hours value is spliced in as raw script text, so a test can feed a value that does not
    // convert, such as " 9".
    return common::utf8ToGbk("<html><script>服务器时间:<br>document.write('<b>');"
                             "document.write('2010年4月15日');document.write(' ');"
                             "document.write('星期四');document.write('<br>');"
                             "var hrs = " +
                             hours + "; var min = 5; var sec = 7;</script></html>");
}

class TimeSyncTest : public ChoresTest {
protected:
    void SetUp() override
    {
        // These must be set before ChoresTest::SetUp, because that is where the window is built
        // and started.
        settings.timeUrl = server.url("/stime.asp");
        services.http = &realHttp;
        ChoresTest::SetUp();
    }

    // The route handler reads page on every request, so a test assigns it before pressing the sync
    // button.
    std::string page;
    // Declared after page, so it is built after page and its handler's captured this can already
    // reach page.
    corvella::testing::LoopbackServer server{[this](httplib::Server& routes) {
        routes.Get("/stime.asp", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(page, "text/html");
        });
    }};
    platform::CurlHttpFetcher realHttp{{2, 5}};
};

TEST_F(TimeSyncTest, SetsTheClockFromTheTimePageAndSaysSo)
{
    // From this page, hours 9, minutes 5 and seconds 7 plus the written date give 2010-04-15
    // 09:05:07 as the time requested from the clock.
    page = timePage("9");
    press(name::timeSyncButton);
    EXPECT_THAT(clock.requested, ElementsAre(common::LocalDateTime{2010, 4, 15, 9, 5, 7}));
    ASSERT_THAT(prompter.texts(), ElementsAre("与国家授时中心同步时间完成"));
    EXPECT_EQ(prompter.shown()[0].title, "校时完成：");
    EXPECT_EQ(prompter.shown()[0].icon, platform::MessageIcon::Information);
}

TEST_F(TimeSyncTest, ATimeThatDoesNotConvertLeavesTheClockButIsReportedDone)
{
    // A leading space makes the hours fail to convert. The clock is left alone, yet the done
    // prompt still appears.
    page = timePage(" 9");
    press(name::timeSyncButton);
    EXPECT_TRUE(clock.requested.empty());
    EXPECT_THAT(prompter.texts(), ElementsAre("与国家授时中心同步时间完成"));
}

// The clock left as it was is never reported as synchronised: the system's refusal is named,
// with its reason where the system gave one.
TEST_F(TimeSyncTest, AClockTheSystemRefusesToSetIsReportedAsRefusedAndWhy)
{
    using platform::ClockRefusal;
    // The common first line of every refusal prompt. A reason line follows it after CRLF when
    // there is one.
    const std::string refused = "系统拒绝更改时钟，时间没有同步。";
    // The system's words as plain text, the answer made in the loop: GCC 12 for Windows takes
    // the strings of an array of nested aggregates for maybe uninitialised.
    const struct {
        ClockRefusal refusal;
        const char* systemText;
        std::string text;
    } cases[] = {
        {ClockRefusal::AutomaticSync, "Automatic time synchronization is enabled",
         refused + "\r\n原因：系统已开启自动时间同步，由它校准时钟"},
        {ClockRefusal::NotPermitted, "Access denied",
         refused + "\r\n原因：没有更改系统时间的权限（或没有输入密码）"},
        {ClockRefusal::NoAnswer, "", refused + "\r\n原因：系统没有及时答复"},
        {ClockRefusal::Impossible, "", refused + "\r\n原因：网页给出的时刻在本地时区不存在"},
        {ClockRefusal::Other, "Read-only file system", refused + "\r\n原因：Read-only file system"},
        {ClockRefusal::Other, "", refused},
    };
    page = timePage("9");
    // Each case sets the clock's answer and clears the prompter before its press, so texts() holds
    // only that press's prompt.
    for (const auto& c : cases) {
        clock.answer = {c.refusal, c.systemText};
        prompter.clear();
        press(name::timeSyncButton);
        ASSERT_THAT(prompter.texts(), ElementsAre(c.text));
        EXPECT_EQ(prompter.shown()[0].title, "网络校时：");
        EXPECT_EQ(prompter.shown()[0].icon, platform::MessageIcon::Warning);
    }
    // Every case reached the clock, so there is one request for each of the 6 cases.
    EXPECT_EQ(clock.requested.size(), std::size(cases));
}

TEST_F(TimeSyncTest, APageWithoutTheTimeOrNoPageAtAllIsAFailure)
{
    // Three failing bodies: an empty page, a page without the time marker, and a page with the
    // marker but no time values.
    for (const std::string& body : {std::string(), std::string("<html>维护中</html>"),
                                    std::string("服务器时间:document.write('x')")}) {
        page = common::utf8ToGbk(body);
        prompter.clear();
        press(name::timeSyncButton);
        ASSERT_THAT(prompter.texts(), ElementsAre("取网络时间失败！链接网络不成功！")) << body;
        EXPECT_EQ(prompter.shown()[0].title, "网络校时：");
    }
    // A loopback address on port 1, where this test's server does not listen, so the fetch itself
    // fails and gives the same failure text.
    settings.timeUrl = "http://127.0.0.1:1/stime.asp";
    prompter.clear();
    press(name::timeSyncButton);
    EXPECT_THAT(prompter.texts(), ElementsAre("取网络时间失败！链接网络不成功！"));
    // No failing page and no failed fetch ever asks the clock to change.
    EXPECT_TRUE(clock.requested.empty());
}

} // namespace
} // namespace corvella::mainwindow
