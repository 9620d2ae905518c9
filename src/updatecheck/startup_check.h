#pragma once

#include "common/run_location.h"
#include "platform/services.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace corvella::updatecheck {

enum class StartupCheckOutcome {
    Continue,   // start-up goes on
    EndProgram, // the updater was started; the launcher must end now
};

inline constexpr const char* updaterFileName = "update";
inline constexpr const char* updaterNotStartedMessage =
    "无法启动升级程序“update”（文件缺失或没有运行权限），本次不升级，程序继续运行。";

// The update check that runs once at start-up, while the catalogue is connected: records the
// running program for the updater, publishes the manifest URL in the address store, fetches
// the manifest and, when it names a newer version this build can verify and the user agrees,
// starts the updater. The manifest is waited for a moment only; an answer that comes later is
// offered all the same, with the main window already up.
class StartupCheck {
public:
    // `endProgram` ends a launcher already running its event loop once a late offer has started
    // the updater.
    StartupCheck(platform::Services& services, common::RunLocation location,
                 std::function<void()> endProgram,
                 std::chrono::milliseconds answerWait = std::chrono::milliseconds(1000));
    // Writes the address store when that has not begun, and waits until it is written and until
    // a fetch still under way ends (bounded by the fetch's own time-outs).
    ~StartupCheck();
    StartupCheck(const StartupCheck&) = delete;
    StartupCheck& operator=(const StartupCheck&) = delete;

    StartupCheckOutcome run();
    // run() in two halves, so that other start-up work goes on while the manifest is fetched:
    // begin() starts recording and fetching; finish() waits for the answer, up to the answer
    // wait counted from begin(), and offers what it names.
    void begin();
    StartupCheckOutcome finish();
    // Begins writing the address store, unless that has begun. When the user goes on without
    // an update, it can wait until the window is on screen: only the updater reads it.
    void publishAddress();

private:
    StartupCheckOutcome offer(const std::string& manifest);
    void takeLateAnswer();

    platform::Services& services_;
    common::RunLocation location_;
    std::function<void()> endProgram_;
    std::chrono::milliseconds answerWait_;
    std::chrono::steady_clock::time_point answerDue_;
    // Opening the keyed address store costs a deliberate key derivation; it is written on a
    // worker thread, so that it does not hold up the start. Only the updater reads it, so it
    // is finished before the updater starts.
    std::future<bool> publishing_;
    std::future<std::string> manifest_;
    QTimer lateAnswer_;
};

} // namespace corvella::updatecheck
