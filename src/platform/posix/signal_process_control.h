#pragma once

#include "platform/process_control.h"

#include <chrono>
#include <string>

namespace corvella::platform::posix {

// Finds processes in /proc and ends them with SIGTERM, then SIGKILL once the grace is over.
// The wait runs on a background thread of its own that holds a pidfd, so that a pid
// reused in the meantime is never hit.
class SignalProcessControl final : public ProcessControl {
public:
    explicit SignalProcessControl(std::string procRoot = "/proc",
                                  std::chrono::milliseconds grace = std::chrono::seconds(2))
        : procRoot_(std::move(procRoot)), grace_(grace)
    {
    }
    std::optional<int> pidOfExecutable(const std::string& nameIgnoringCase) override;
    void terminate(int pid) override;
    bool wouldTerminate(int pid) override;

private:
    std::string procRoot_;
    std::chrono::milliseconds grace_;
};

} // namespace corvella::platform::posix
