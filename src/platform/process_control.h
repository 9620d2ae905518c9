#pragma once

#include <optional>
#include <string>

namespace corvella::platform {

// Finding a running process by its program and ending it.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    // The first running process whose executable file name equals the name, ignoring case.
    virtual std::optional<int> pidOfExecutable(const std::string& nameIgnoringCase) = 0;
    // Asks the process to end and, if it has not within a short grace, ends it; returns at
    // once. Failures are ignored. The system's first process and our own are never touched.
    virtual void terminate(int pid) = 0;
    // Whether terminate would act on the process: one that runs, that this user may end, and
    // that is neither the system's first process nor this one.
    virtual bool wouldTerminate(int pid) = 0;
};

} // namespace corvella::platform
