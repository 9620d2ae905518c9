/*
 * Runs a test body in a forked child after a setup callback and returns the body's text through a
 * pipe. It also provides setups that give that child private mounts, ordinary-user file access,
 * and bind, tmpfs and overlay mounts. runInChild forks; the child runs setup, then the body,
 * writes the body's result into the pipe and calls _exit, while the parent reads to end of file,
 * reaps the child and sorts the outcome by exit status. The mount helpers expect
 * enterPrivateMounts to have run first in the same child, so what they mount stays inside the
 * child's namespace.
 */
#include "platform/testing/isolated_child.h"

#include "platform/posix/atomic_file.h"
#include "platform/posix/owned_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvella::platform::testing {

namespace {
// Exit status the child uses when setup returns false; runInChild turns exactly this status into
// an empty result, so any other exit counts as a real outcome.
constexpr int setupFailed = 77;

// Opens an existing file for writing only, without O_CREAT, and succeeds only when a single write
// takes the whole text, which is how files such as uid_map must be written.
bool writeSmallFile(const char* path, const std::string& text)
{
    posix::OwnedFd fd(::open(path, O_WRONLY | O_CLOEXEC));
    return fd && ::write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Root inside a fresh user namespace, mapped to the user outside.
bool enterUserNamespace()
{
    // Read before unshare, because once in the new user namespace the process is unmapped until
    // uid_map is written.
    const auto user = ::geteuid();
    const auto group = ::getegid();
    // setgroups must be set to deny before an unprivileged process may write gid_map; each map
    // makes id 0 inside stand for the caller's effective id, for example "0 1000 1" for user 1000.
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
           writeSmallFile("/proc/self/setgroups", "deny") &&
           writeSmallFile("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") &&
           writeSmallFile("/proc/self/gid_map", "0 " + std::to_string(group) + " 1");
}

void writeAll(int fd, const std::string& text)
{
    // Loops because a pipe write may take fewer bytes than asked; a write that fails or returns 0
    // abandons the rest, and the parent then reads only what arrived.
    for (std::size_t done = 0; done < text.size();) {
        const auto written = ::write(fd, text.data() + done, text.size() - done);
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}
} // namespace

std::optional<std::string> runInChild(const std::function<bool()>& setup,
                                      const std::function<std::string()>& body)
{
    // Both ends are close-on-exec, so anything the body starts through exec inherits neither.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return "no pipe to a child";
    posix::OwnedFd reading(ends[0]);
    posix::OwnedFd writing(ends[1]);
    const pid_t child = ::fork();
    if (child < 0)
        return "no child process";
    if (child == 0) {
        reading.reset();
        // _exit rather than exit, so the child runs none of the atexit handlers or static
        // destructors it copied from the parent.
        if (!setup())
            ::_exit(setupFailed);
        writeAll(writing.get(), body());
        ::_exit(0);
    }
    // The parent must close its own write end before reading, or readToEnd would never see end of
    // file while that copy stays open.
    writing.reset();
    // Read before waiting: a report larger than the pipe buffer would otherwise leave the child
    // blocked in write while the parent waits for it to exit.
    const auto report = posix::readToEnd(reading.get());
    int status = 0;
    // Retries waitpid for as long as a signal interrupts it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Checked before the general case, so a failed setup yields nothing and the caller can skip,
    // rather than getting an error text.
    if (WIFEXITED(status) && WEXITSTATUS(status) == setupFailed)
        return std::nullopt;
    // A death by signal, a nonzero exit or a pipe that could not be read all become a message
    // carrying the raw wait status.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !report)
        return "the child ended abnormally, status " + std::to_string(status);
    return *report;
}

bool enterPrivateMounts()
{
    // Tries a plain mount namespace first, which needs CAP_SYS_ADMIN; only when that fails does it
    // go through a new user namespace, which unshares the mount namespace as well.
    if (::unshare(CLONE_NEWNS) != 0 && !enterUserNamespace())
        return false;
    // Marks every mount below / private, recursively, so that later mounts in this namespace do
    // not propagate to shared peers outside it.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool dropFileAccessPrivileges()
{
    // Only an effective uid of 0 is treated as privileged; any other user gets true without any
    // change.
    if (::geteuid() != 0)
        return true;
    // A version 3 header with pid 0 targets the calling thread, and the zeroed data clears the
    // effective, permitted and inheritable sets in both 32-bit words, removing overrides such as
    // CAP_DAC_OVERRIDE.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
    return ::syscall(SYS_capset, &header, none) == 0;
}

bool bindMount(const std::string& from, const std::string& to)
{
    // A non-recursive bind, so mounts below `from` do not appear under `to`.
    return ::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

bool mountTmpfs(const std::string& at)
{
    // For tmpfs the source is only a label; mode=0700 lets only the owner into the root of the
    // mount.
    return ::mount("corvella-test", at.c_str(), "tmpfs", 0, "mode=0700") == 0;
}

bool mountOverlay(const std::string& lower, const std::string& upper, const std::string& work,
                  const std::string& at)
{
    // xino=off stops the overlay from remapping inode numbers, leaving them as each layer reports
    // them.
    const auto options =
        "lowerdir=" + lower + ",upperdir=" + upper + ",workdir=" + work + ",xino=off";
    // Inside a user namespace the overlay keeps its notes in user attributes, or it cannot
    // remove a folder of the lower layer; kernels without those mount it the older way.
    for (const auto& extra : {std::string(",userxattr"), std::string()})
        if (::mount("corvella-test", at.c_str(), "overlay", 0, (options + extra).c_str()) == 0)
            return true;
    return false;
}

} // namespace corvella::platform::testing
