#pragma once

#include <string>
#include <vector>

namespace corvella::platform {

// The running processes of the system, by executable file name or path.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    // One entry per process, the running process included; names with their extension.
    virtual std::vector<std::string> executableNames() = 0;
    // The absolute path of each process's executable, resolved as the system resolved it when
    // the process started; processes whose executable cannot be read are left out.
    virtual std::vector<std::string> executablePaths() = 0;
};

} // namespace corvella::platform
