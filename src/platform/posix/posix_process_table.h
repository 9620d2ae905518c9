#pragma once

#include "platform/process_table.h"

#include <string>
#include <vector>

namespace corvella::platform::posix {

struct RunningProcess {
    int pid = 0;
    std::string executable;
};

// The live processes below a /proc folder, by ascending pid, named as the table below names
// them.
std::vector<RunningProcess> runningProcesses(const std::string& procRoot);

// Reads /proc. A process's name is the file name of its executable where the link can be
// read (own processes), else of its first argument, else the kernel's short name, so that
// other users' processes count too. Processes that have ended are left out.
class ProcFsProcessTable final : public ProcessTable {
public:
    explicit ProcFsProcessTable(std::string procRoot = "/proc") : procRoot_(std::move(procRoot)) {}
    std::vector<std::string> executableNames() override;
    // Only the processes whose exe link can be read: the user's own, or all of them for root.
    std::vector<std::string> executablePaths() override;

private:
    std::string procRoot_;
};

} // namespace corvella::platform::posix
