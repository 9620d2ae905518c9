// Closing programs end to end: the task window, the real desktop reader and the real process
// control, against windows of X programs this test starts on an X server of its own. Every
// process that could be hit is this test's own child.
#include "platform/posix/signal_process_control.h"
#include "platform/posix/xcb_desktop_windows.h"
#include "platform/testing/fakes.h"
#include "support/find_widget.h"
#include "support/x_server.h"
#include "tasks/task_window.h"
#include "tasks/task_window_names.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>
#include <memory>

namespace corvella::tasks {
namespace {

using corvella::testing::findNamed;
using corvella::testing::OwnXServer;

// A child process of the test, ended by the test at the latest when it goes.
class Child {
public:
    Child(const QString& program, const QStringList& arguments, const std::string& display)
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromStdString(display));
        process_.setProcessEnvironment(environment);
        process_.start(program, arguments);
        process_.waitForStarted();
    }
    ~Child()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Waits for the line an X client prints once its window is shown.
    bool windowShown()
    {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(10000))
                return false;
        return true;
    }
    int pid() const { return static_cast<int>(process_.processId()); }
    bool running() const { return process_.state() == QProcess::Running; }
    // How it ended: "closed itself", "ended by a signal", or "still running".
    std::string end()
    {
        if (!process_.waitForFinished(10000))
            return "still running";
        if (process_.exitStatus() == QProcess::CrashExit)
            return "ended by a signal";
        return process_.exitCode() == 0 ? "closed itself" : "failed";
    }

private:
    QProcess process_;
};

class ClosingProgramsTest : public ::testing::TestWithParam<bool> {
protected:
    ClosingProgramsTest()
        : server_(GetParam() ? std::vector<std::string>{}
                             : std::vector<std::string>{"-extension", "X-Resource"}),
          desktop_(server_.display())
    {
    }

    void SetUp() override
    {
        if (server_.display().empty())
            GTEST_SKIP() << "Xvfb is not available";
        services_.prompter = &prompter_;
        services_.windows = &desktop_;
        services_.processControl = &processes_;
        window_ = std::make_unique<TaskWindow>(
            services_, MainWindowLink{[](int, const QString&) {}, [](int) {}},
            [] { return common::LocalDateTime{2026, 5, 20, 9, 5, 3}; }, nullptr);
    }

    std::unique_ptr<Child> xClient(const QStringList& arguments)
    {
        auto child = std::make_unique<Child>(X_WINDOW_CLIENT, arguments, server_.display());
        EXPECT_TRUE(child->windowShown());
        return child;
    }

    // Ticks the items of these titles and fires the task at once.
    void closeTicked(const std::vector<std::string>& titles)
    {
        findNamed<QRadioButton>(*window_, taskWindowName::closePrograms)->click();
        auto* list = findNamed<QListWidget>(*window_, taskWindowName::runningWindows);
        for (const auto& title : titles) {
            bool found = false;
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->text() == QString::fromStdString(title)) {
                    list->item(row)->setCheckState(Qt::Checked);
                    found = true;
                }
            }
            EXPECT_TRUE(found) << title << " is not listed";
        }
        findNamed<QRadioButton>(*window_, taskWindowName::countdown)->click();
        findNamed<QLineEdit>(*window_, taskWindowName::seconds)->setText("1");
        findNamed<QPushButton>(*window_, taskWindowName::start)->click();
    }

    OwnXServer server_;
    platform::posix::XcbDesktopWindows desktop_;
    platform::posix::SignalProcessControl processes_{"/proc", std::chrono::seconds(2)};
    platform::testing::ScriptedPrompter prompter_;
    platform::Services services_;
    std::unique_ptr<TaskWindow> window_;
};

// A window that says it is another machine's and names a local process by number: that
// process is never hit. With the server's record its real owner is ended; without it the
// window is asked to close. A window titled like the bystander's executable, whose owner
// cannot be known, never makes the task look for that executable instead.
TEST_P(ClosingProgramsTest, EndsOnlyTheTickedWindowsOwnProgram)
{
    const bool serverKeepsRecord = GetParam();
    Child bystander("sleep", {"30"}, server_.display());
    ASSERT_TRUE(bystander.running());
    const QString bystanderPid = QString::number(bystander.pid());
    const auto spoofing =
        xClient({"Spoofing", "--pid", bystanderPid, "--machine", "elsewhere.example"});
    const auto namedLikeIt = xClient({"sleep", "--pid", bystanderPid, "--machine", "elsewhere"});
    const std::string garbled = "Br\xff\xfe ken";
    const auto badTitle = xClient({"hex:" + QByteArray::fromStdString(garbled).toHex()});

    closeTicked({"Spoofing", "sleep", garbled});

    const std::string expected = serverKeepsRecord ? "ended by a signal" : "closed itself";
    EXPECT_EQ(spoofing->end(), expected);
    EXPECT_EQ(namedLikeIt->end(), expected);
    EXPECT_EQ(badTitle->end(), expected);
    EXPECT_TRUE(bystander.running());
    EXPECT_TRUE(prompter_.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(ServerRecord, ClosingProgramsTest, ::testing::Values(true, false),
                         [](const auto& info) {
                             return info.param ? std::string("Kept") : std::string("NotKept");
                         });

} // namespace
} // namespace corvella::tasks
