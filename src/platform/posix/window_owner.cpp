/*
 * Picks which pid to believe for a window. A usable server record is final, even when it holds 0.
 * Otherwise the window's own pid counts only when its claimed machine equals this host.
 */
#include "platform/posix/window_owner.h"

namespace corvella::platform::posix {

int trustedOwner(const OwnerClues& clues)
{
    if (clues.serverRecordUsable)
        return clues.recordedPid > 0 ? clues.recordedPid : 0;
    const bool local = !clues.thisHost.empty() && clues.claimedMachine == clues.thisHost;
    return local && clues.claimedPid > 0 ? clues.claimedPid : 0;
}

} // namespace corvella::platform::posix
