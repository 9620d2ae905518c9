#pragma once

#include "platform/desktop_windows.h"
#include "platform/process_control.h"
#include "platform/process_table.h"

namespace corvella::platform::win32 {

// The running processes, from a snapshot of the system's process list.
class SnapshotProcessTable final : public ProcessTable {
public:
    std::vector<std::string> executableNames() override;
    std::vector<std::string> executablePaths() override;
};

// Finds processes by executable name; ends one by asking its windows to close and, when it is
// still there after a grace, by force.
class Win32ProcessControl final : public ProcessControl {
public:
    std::optional<int> pidOfExecutable(const std::string& nameIgnoringCase) override;
    void terminate(int pid) override;
    bool wouldTerminate(int pid) override;
};

// The desktop's top-level windows, topmost first.
class Win32DesktopWindows final : public DesktopWindows {
public:
    std::vector<DesktopWindow> visibleWindows() override;
    std::optional<TitledWindow> windowTitled(const std::string& title) override;
    void askToClose(WindowId window) override;
};

} // namespace corvella::platform::win32
