#include "updatecheck/startup_check.h"

namespace corvella::updatecheck {

StartupCheckOutcome runStartupCheck(platform::Services& /*services*/)
{
    return StartupCheckOutcome::Continue;
}

} // namespace corvella::updatecheck
