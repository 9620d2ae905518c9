/*
 * Locates processes by executable name and ends them by pid. A lookup scans the process table
 * under procRoot_ and returns the first entry whose executable matches the name regardless of
 * ASCII case. Termination opens a pidfd, sends SIGTERM through it and hands the descriptor to a
 * detached thread. That thread sends SIGKILL if the process has not ended within the grace period.
 * Because a pidfd keeps naming the same process, a pid reused meanwhile is not signalled.
 */
#include "platform/posix/signal_process_control.h"

#include "common/ascii_case.h"
#include "platform/posix/posix_process_table.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace corvella::platform::posix {

namespace {

class PidFd {
public:
    // Direct system calls: the C library wrappers are missing from older headers.
    explicit PidFd(int pid) : fd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
    ~PidFd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PidFd(const PidFd&) = delete;
    PidFd& operator=(const PidFd&) = delete;
    // The moved-from object keeps -1, so only the new owner closes the descriptor; the thread
    // capture in terminate depends on this.
    PidFd(PidFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

    bool valid() const { return fd_ >= 0; }
    bool signal(int number) const
    {
        // Signal 0 delivers nothing but still reports whether the process exists and may be
        // signalled.
        return ::syscall(SYS_pidfd_send_signal, fd_, number, nullptr, 0) == 0;
    }
    // True once the process has ended, whether or not its parent has collected it.
    bool waitForEnd(std::chrono::milliseconds timeout) const
    {
        pollfd entry{fd_, POLLIN, 0};
        // A pidfd turns readable when its process exits. poll returns 0 on timeout and -1 on
        // error, and both count as not ended.
        return ::poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
    }

private:
    int fd_;
};

} // namespace

std::optional<int> SignalProcessControl::pidOfExecutable(const std::string& nameIgnoringCase)
{
    for (const auto& process : runningProcesses(procRoot_))
        if (common::equalIgnoringAsciiCase(process.executable, nameIgnoringCase))
            return process.pid;
    return std::nullopt;
}

bool SignalProcessControl::wouldTerminate(int pid)
{
    // pid 1, zero or negative pids, which kill would read as groups, and this process itself are
    // never targets.
    if (pid <= 1 || pid == ::getpid())
        return false;
    const PidFd process(pid);
    return process.valid() && process.signal(0);
}

void SignalProcessControl::terminate(int pid)
{
    if (pid <= 1 || pid == ::getpid())
        return;
    PidFd process(pid);
    if (!process.valid() || !process.signal(SIGTERM))
        return;
    // The thread owns the pidfd and closes it when it finishes, so terminate returns at once.
    std::thread([process = std::move(process), grace = grace_] {
        if (!process.waitForEnd(grace))
            process.signal(SIGKILL);
    }).detach();
}

} // namespace corvella::platform::posix
