/*
 * Drives TaskWindow through its named widgets against fake services. It checks what fired through
 * the fakes' records: power requests, played tunes, terminated processes, opened programs and
 * shown messages. No real timer runs: wait moves the fixture's clock and calls tick by hand.
 * Status-bar texts and the clock period come back through the MainWindowLink callbacks into status
 * and clockPeriod. A QPointer holds the window, so a test can see that it deleted itself.
 */
#include "common/settings.h"
#include "platform/platform_services.h"
#include "platform/testing/fake_services.h"
#include "support/find_widget.h"
#include "support/temp_folder.h"
#include "tasks/task_window.h"
#include "tasks/task_window_names.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace corvella::tasks {
namespace {

using corvella::testing::findNamed;
using platform::Tune;
using namespace platform::testing;
using Requests = std::vector<FakePowerControl::Request>;
namespace name = taskWindowName;

// FakeServices supplies services and the scripted fakes that the tests fill and inspect, such as
// windows, processControl, power, tunes, prompter, files and launcher.
class TaskWindowTest : public ::testing::Test, protected FakeServices {
protected:
    void SetUp() override
    {
        // The first callback stores each status-bar part's text by its index; the second stores
        // the clock period the window asks for.
        MainWindowLink link{[this](int part, const QString& text) { status[part] = text; },
                            [this](int period) { clockPeriod = period; }};
        // The clock lambda returns the fixture's now, so the window only sees time move when wait
        // advances it.
        window = new TaskWindow(
            services, std::move(link), [this] { return now; }, nullptr);
    }
    // When the window has already deleted itself the QPointer holds null, and deleting null does
    // nothing.
    void TearDown() override { delete window.data(); }

    // Widgets are found by object name, using the names from taskWindowName.
    template <typename T> T* control(const char* name) { return findNamed<T>(*window, name); }
    void click(const char* name) { control<QAbstractButton>(name)->click(); }
    // A time box's step button: the box's name and the step's ending.
    void step(const char* box, const char* ending) { click((std::string(box) + ending).c_str()); }
    QString text(const char* name) { return control<QLabel>(name)->text(); }
    QString caption() { return control<QPushButton>(name::start)->text(); }
    void setBoxes(const char* hours, const char* minutes, const char* seconds)
    {
        control<QLineEdit>(name::hours)->setText(hours);
        control<QLineEdit>(name::minutes)->setText(minutes);
        control<QLineEdit>(name::seconds)->setText(seconds);
    }
    void armCountdown(const char* function, const char* seconds)
    {
        click(function);
        click(name::countdown);
        setBoxes("0", "0", seconds);
        click(name::start);
    }
    // The clock moves first and tick runs once afterwards, so a jump of several seconds reaches
    // the window as one late tick.
    void wait(int seconds)
    {
        now = plusSeconds(now, seconds);
        window->tick();
    }

    common::LocalDateTime now{2026, 5, 20, 9, 5, 3};
    std::map<int, QString> status;
    // Starts at -1, so a test can tell the window never set a period.
    int clockPeriod = -1;
    QPointer<TaskWindow> window;
};

TEST_F(TaskWindowTest, OpensIdleAndShapesItselfByFunction)
{
    windows.windows = {{"Editor", 41}, {"Program Manager", 1}, {"", 7}, {"Editor", 42}};
    EXPECT_EQ(caption(), "开始");
    EXPECT_EQ(text(name::remaining), "0时0分0秒");
    // The idle window is 190 high. Choosing closePrograms grows it to 340 to show the list;
    // choosing another function shrinks it back and empties the program box.
    EXPECT_EQ(window->height(), 190);
    // The opacity starts at 210 out of 255.
    EXPECT_NEAR(window->windowOpacity(), 210 / 255.0, 0.01);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(control<QRadioButton>(name::atTime)->isChecked());
    EXPECT_FALSE(control<QRadioButton>(name::powerOff)->isChecked());

    click(name::closePrograms);
    auto* list = control<QListWidget>(name::runningWindows);
    EXPECT_EQ(window->height(), 340);
    EXPECT_FALSE(list->isHidden());
    EXPECT_EQ(control<QLineEdit>(name::programBox)->text(), "****请在下表勾选中欲关闭的程序****");
    // Only two of the four windows above end up as list entries.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "Editor");
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);

    click(name::runProgram);
    EXPECT_EQ(window->height(), 190);
    EXPECT_TRUE(list->isHidden());
    EXPECT_TRUE(control<QLineEdit>(name::programBox)->text().isEmpty());

    click(name::countdown);
    EXPECT_TRUE(control<QDateEdit>(name::date)->isHidden());
    EXPECT_FALSE(control<QLabel>(name::countdownHint)->isHidden());
}

TEST_F(TaskWindowTest, CountdownTicksDownAndFiresOnce)
{
    // Armed with 10 seconds, the first display already shows 9 left. Eight more seconds leave 1,
    // and the ninth fires the melody once. While armed, the clock period is set to 0; after firing
    // it goes back to 1000 and the status shows the time again.
    armCountdown(name::reminder, "10");
    EXPECT_EQ(caption(), "停止");
    EXPECT_EQ(text(name::currentTime), "9时5分3秒");
    EXPECT_EQ(text(name::remaining), "0时0分9秒");
    EXPECT_EQ(status[0], "计划任务");
    EXPECT_EQ(status[1], "事务提醒");
    EXPECT_EQ(clockPeriod, 0);

    wait(8);
    EXPECT_EQ(text(name::remaining), "0时0分1秒");
    EXPECT_TRUE(tunes.played.empty());
    wait(1);
    EXPECT_EQ(caption(), "开始");
    EXPECT_EQ(tunes.played, std::vector<Tune>{Tune::Melody});
    EXPECT_EQ(status[0], "现在时间");
    EXPECT_EQ(clockPeriod, 1000);
    // A tick after firing plays nothing more and keeps showing zero.
    wait(1);
    EXPECT_EQ(tunes.played.size(), 1u);
    EXPECT_EQ(text(name::remaining), "0时0分0秒");
    EXPECT_TRUE(prompter.shown().empty());
}

// The recording platform stands in for the system's synthesizer on every system.
TEST_F(TaskWindowTest, ReminderFiresItsTuneOnTheRecordingPlatform)
{
    // The fake tune player is swapped for the recording platform's one, and the window is built
    // again so that it is made with the new tunes service.
    const corvella::testing::TempFolder folder;
    common::Settings recordingSettings;
    recordingSettings.platform = "recording";
    recordingSettings.recordFile = folder.file("record.txt");
    platform::PlatformServices recording(recordingSettings);
    services.tunes = recording.services().tunes;
    delete window.data();
    window = new TaskWindow(
        services, MainWindowLink{[](int, const QString&) {}, [](int) {}}, [this] { return now; },
        nullptr);

    // Armed with three seconds, the countdown fires on the second tick.
    armCountdown("单选_提醒", "3");
    // Three seconds show as 2 left at once. The first wait leaves 1 and the record file still
    // empty; the second fires and writes one line.
    wait(1);
    EXPECT_EQ(corvella::testing::readFile(recordingSettings.recordFile), "");
    wait(1);
    EXPECT_EQ(corvella::testing::readFile(recordingSettings.recordFile), "tune\tmelody\n");
}

TEST_F(TaskWindowTest, LateTickStillFiresButTwoLateNever)
{
    // Three seconds show as 2 left, so a three-second jump lands at -1, which still fires, as
    // countdown(-1) does.
    armCountdown(name::powerOff, "3");
    wait(3); // one second overdue
    EXPECT_EQ(power.requests, (Requests{{platform::PowerAction::PowerOff, true}}));

    // Re-armed with the same 3 seconds, a four-second jump lands at -2. That shows -1, never
    // fires, and leaves the task armed.
    click(name::start);
    wait(4); // two seconds overdue
    EXPECT_EQ(caption(), "停止");
    EXPECT_EQ(text(name::remaining), "0时0分-1秒");
    EXPECT_EQ(power.requests.size(), 1u);
}

TEST_F(TaskWindowTest, AtTimeTargetComesFromTheDateAndBoxes)
{
    // 9:05:01 is two seconds before the fixture's 9:05:03, so the warning appears and the window
    // stays idle.
    click(name::restart);
    setBoxes("9", "5", "1");
    click(name::start);
    EXPECT_EQ(caption(), "开始");
    ASSERT_EQ(prompter.texts(),
              std::vector<std::string>{"您设定的时间小于系统当前时间,\r\n请您重新设定时间!"});
    EXPECT_EQ(prompter.shown()[0].title, "警告...");

    control<QDateEdit>(name::date)->setDate(QDate(2026, 5, 21));
    click(name::start);
    // The next day at 9:05:01 is 86398 seconds ahead, shown with the usual one-second drop.
    EXPECT_EQ(text(name::remaining), "23时59分58秒");

    // This stops the task first. Then 9:05:02, one second past, arms at -1 and fires straight
    // away, with no tick.
    click(name::start);
    control<QDateEdit>(name::date)->setDate(QDate(2026, 5, 20));
    setBoxes("9", "5", "2"); // one second ago counts as now
    click(name::start);
    EXPECT_EQ(power.requests, (Requests{{platform::PowerAction::Restart, true}}));
}

TEST_F(TaskWindowTest, ClosesCheckedProgramsByWindowThenByExecutable)
{
    // The calc.exe window's owner is unknown (0). Its ticked title only reaches the executable
    // search, which matches CALC.EXE regardless of case, because the window is removed before the
    // task fires.
    windows.windows = {{"Editor", 41}, {"calc.exe", 0}, {"Player", 43}};
    processControl.processes = {{52, "CALC.EXE"}};
    click(name::closePrograms);
    click(name::countdown);
    setBoxes("0", "0", "5");
    click(name::start);
    // Arming with nothing ticked is refused and the task stays idle.
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"您没有选中欲关闭项目!"});
    EXPECT_EQ(caption(), "开始");

    auto* list = control<QListWidget>(name::runningWindows);
    list->item(0)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Checked);
    click(name::start);
    EXPECT_EQ(caption(), "停止");
    windows.windows = {{"Editor", 41}, {"Player", 43}}; // calc's window has gone
    wait(4);
    // 41 is Editor's own owner; 52 is the executable found for the calc.exe title once no window
    // had it.
    EXPECT_EQ(processControl.terminated, (std::vector<int>{41, 52}));
    // After closing, the list is refilled from the windows present at that moment.
    EXPECT_EQ(list->count(), 2); // refilled after closing
}

TEST_F(TaskWindowTest, RunsTheChosenProgramWithTheCueOnlyWhenTheBoxIsEmpty)
{
    click(name::runProgram);
    // The first answer is the chosen path; the nullopt makes the second choice a cancel.
    files.answers = {std::string("/opt/tools/runner"), std::nullopt};
    click(name::chooseProgram);
    // The box shows a space and the file name, not the whole path.
    EXPECT_EQ(control<QLineEdit>(name::programBox)->text(), " runner");
    click(name::chooseProgram); // cancelled: the program stays
    click(name::countdown);
    setBoxes("0", "0", "1");
    click(name::start);
    // A one-second countdown shows zero at once and fires as it is armed. While the box holds the
    // name, no cue plays.
    EXPECT_EQ(launcher.opens, std::vector<std::string>{"/opt/tools/runner"});
    EXPECT_TRUE(tunes.played.empty());

    control<QLineEdit>(name::seconds)->setText("2");
    click(name::start);
    // The box is emptied after arming: the armed program still opens, and the cue plays because
    // the box is empty when the task fires.
    control<QLineEdit>(name::programBox)->clear();
    wait(1);
    EXPECT_EQ(tunes.played, std::vector<Tune>{Tune::Cue});
    EXPECT_EQ(launcher.opens.size(), 2u);
}

// What fires is what was armed: a radio or program chosen while the task waits is for the next
// arming, and a reminder never turns into a power-off.
TEST_F(TaskWindowTest, FiresWhatWasArmedNotWhatIsChosenSince)
{
    // The second path is chosen while the task waits, so it must not be the one that opens.
    files.answers = {std::string("/opt/tools/first"), std::string("/opt/tools/second")};
    click(name::runProgram);
    click(name::chooseProgram);
    click(name::countdown);
    setBoxes("0", "0", "3");
    click(name::start);
    click(name::chooseProgram);
    wait(2);
    EXPECT_EQ(launcher.opens, std::vector<std::string>{"/opt/tools/first"});

    armCountdown(name::reminder, "3");
    // Choosing power-off while a reminder is armed changes nothing about what fires.
    click(name::powerOff);
    wait(2);
    EXPECT_TRUE(power.requests.empty());
    EXPECT_EQ(tunes.played, std::vector<Tune>{Tune::Melody});
    EXPECT_EQ(caption(), "开始");
}

TEST_F(TaskWindowTest, StopDisarmsAndTheStatusBarReturnsOnTheNextTick)
{
    armCountdown(name::reminder, "5");
    // Stopping resets the remaining time to zero at once. The status bar stays as it was until the
    // next tick brings back the clock and its 1000 period.
    click(name::start);
    EXPECT_EQ(caption(), "开始");
    EXPECT_EQ(text(name::remaining), "0时0分0秒");
    EXPECT_EQ(status[0], "计划任务");
    wait(4);
    EXPECT_TRUE(tunes.played.empty());
    EXPECT_EQ(status[0], "现在时间");
    EXPECT_EQ(clockPeriod, 1000);
}

TEST_F(TaskWindowTest, ArmsWithoutAFunctionLeavingTheStatusBarAlone)
{
    click(name::countdown);
    setBoxes("0", "0", "0");
    click(name::start);
    // A countdown of all zeros is refused with the no-time message.
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"您没有设定时间,\r\n请您重新设定时间!"});
    // "1" hour with empty minute and second boxes is 3600 seconds, shown as 0:59:59. With no
    // function chosen, it arms without touching the status bar.
    setBoxes("1", "", "");
    status.clear();
    click(name::start);
    EXPECT_EQ(caption(), "停止");
    EXPECT_EQ(text(name::remaining), "0时59分59秒");
    EXPECT_TRUE(status.empty());
}

TEST_F(TaskWindowTest, TimeBoxesRefuseValuesAboveTheirBound)
{
    auto* hours = control<QLineEdit>(name::hours);
    hours->setText("23");
    EXPECT_TRUE(prompter.shown().empty());
    // A value above the bound empties the box and shows the range in an information message, one
    // message for each refused value.
    hours->setText("24");
    EXPECT_TRUE(hours->text().isEmpty());
    control<QLineEdit>(name::seconds)->setText("60");
    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{"超出时间范围，请重新输入！\r\n时间范围是：0--23",
                                        "超出时间范围，请重新输入！\r\n时间范围是：0--59"}));
    EXPECT_EQ(prompter.shown()[0].title, "信息：");
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);

    hours->setText("22");
    // Stepping up stops at 23. Stepping down from an empty box gives 0. Neither step shows a
    // message.
    step(name::hours, name::stepUpEnding);
    step(name::hours, name::stepUpEnding);
    EXPECT_EQ(hours->text(), "23");
    hours->setText("");
    step(name::hours, name::stepDownEnding);
    EXPECT_EQ(hours->text(), "0");
    EXPECT_EQ(prompter.shown().size(), 2u);
}

// Around each message the window leaves the top and comes back, as the same native window: a
// new one would flicker, may move, and would have another id.
TEST_F(TaskWindowTest, LeavesTheTopForAMessageAndReturnsAsTheSameNativeWindow)
{
    // The window is shown first so that it has a native window and a handle to compare.
    window->show();
    const WId id = window->winId();
    const QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->flags() & Qt::WindowStaysOnTopHint);
    std::vector<bool> onTopWhileShown;
    // Records the stay-on-top hint on the native window while each message is up.
    prompter.whileShown = [&](const platform::Message&) {
        onTopWhileShown.push_back(handle->flags().testFlag(Qt::WindowStaysOnTopHint));
    };

    click(name::countdown);
    setBoxes("0", "0", "0");
    click(name::start);
    control<QLineEdit>(name::hours)->setText("24");

    // Two messages appeared, the no-time refusal and the hours range message, and the window was
    // off the top for both.
    EXPECT_EQ(onTopWhileShown, (std::vector<bool>{false, false}));
    EXPECT_EQ(window->winId(), id);
    EXPECT_EQ(window->windowHandle(), handle);
    EXPECT_TRUE(handle->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TaskWindowTest, ClosingDropsTheWindowAndItsTask)
{
    armCountdown(name::reminder, "5");
    click(name::close);
    // Closing schedules the window's deletion; delivering the posted DeferredDelete events carries
    // it out, and the QPointer turns null along with the armed task.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace
} // namespace corvella::tasks
