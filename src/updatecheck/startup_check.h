#pragma once

#include "platform/services.h"

namespace corvella::updatecheck {

enum class StartupCheckOutcome {
    Continue,   // start-up goes on
    EndProgram, // the updater was started; the launcher must end now
};

// The update check that runs once at start-up, before the catalogue is connected.
// Not built yet: it returns Continue without touching the network or any file.
StartupCheckOutcome runStartupCheck(platform::Services& services);

} // namespace corvella::updatecheck
