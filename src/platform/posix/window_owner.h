#pragma once

#include <string>

namespace corvella::platform::posix {

// What an X display tells about the process behind a window.
struct OwnerClues {
    // The server's own record of its clients (the X-Resource extension) can be asked, and it
    // counts processes as this process does (it names this process by its own number).
    bool serverRecordUsable = false;
    // The server's record for the window's client: 0 when it knows no process, as for a
    // client that connected over the network.
    int recordedPid = 0;
    // What the window says of itself: _NET_WM_PID (0 when absent) and WM_CLIENT_MACHINE.
    int claimedPid = 0;
    std::string claimedMachine;
    std::string thisHost;
};

// The process that owns the window, 0 when it cannot be known. The server's record decides
// where it can be asked; otherwise the window's own number counts only when the window says
// it belongs to this machine, since another machine's number names a stranger here.
int trustedOwner(const OwnerClues& clues);

} // namespace corvella::platform::posix
