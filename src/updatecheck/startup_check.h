#pragma once

#include "common/run_location.h"
#include "platform/services.h"

#include <future>

namespace corvella::updatecheck {

enum class StartupCheckOutcome {
    Continue,   // start-up goes on
    EndProgram, // the updater was started; the launcher must end now
};

inline constexpr const char* updaterFileName = "update";

// The update check that runs once at start-up, before the catalogue is connected: records the
// running program for the updater, publishes the manifest URL in the address store, fetches
// the manifest and, when it is newer and the user agrees, starts the updater.
class StartupCheck {
public:
    StartupCheck(platform::Services& services, common::RunLocation location);
    // Writes the address store when that has not begun, and waits until it is written.
    ~StartupCheck();
    StartupCheck(const StartupCheck&) = delete;
    StartupCheck& operator=(const StartupCheck&) = delete;

    StartupCheckOutcome run();
    // Begins writing the address store, unless that has begun. When the user goes on without
    // an update, it can wait until the window is on screen: only the updater reads it.
    void publishAddress();

private:
    platform::Services& services_;
    common::RunLocation location_;
    // Opening the keyed address store costs a deliberate key derivation; it is written on a
    // worker thread, so that it does not hold up the start. Only the updater reads it, so it
    // is finished before the updater starts.
    std::future<bool> publishing_;
};

} // namespace corvella::updatecheck
