#pragma once

#include "common/run_location.h"
#include "platform/services.h"

namespace corvella::updatecheck {

enum class StartupCheckOutcome {
    Continue,   // start-up goes on
    EndProgram, // the updater was started; the launcher must end now
};

inline constexpr const char* updaterFileName = "update";

// The update check that runs once at start-up, before the catalogue is connected: records the
// running program for the updater, publishes the manifest URL in the address store, fetches
// the manifest and, when it is newer and the user agrees, starts the updater.
StartupCheckOutcome runStartupCheck(platform::Services& services,
                                    const common::RunLocation& location);

} // namespace corvella::updatecheck
