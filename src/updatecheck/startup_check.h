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
    // Waits for the address store to be written, if it still is.
    ~StartupCheck();
    StartupCheck(const StartupCheck&) = delete;
    StartupCheck& operator=(const StartupCheck&) = delete;

    StartupCheckOutcome run();

private:
    platform::Services& services_;
    common::RunLocation location_;
    // Opening the keyed address store costs a deliberate key derivation; it is written on a
    // worker thread while the manifest is fetched and start-up goes on. Only the updater reads
    // it, so it is finished before the updater starts.
    std::future<bool> publishing_;
};

} // namespace corvella::updatecheck
