#pragma once

#include <string>
#include <vector>

namespace corvella::platform {

// The running processes of the system, by executable file name.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    // One entry per process, the running process included; names with their extension.
    virtual std::vector<std::string> executableNames() = 0;
};

} // namespace corvella::platform
