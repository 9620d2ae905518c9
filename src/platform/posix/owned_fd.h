/*
 * A move-only owner of one file descriptor; any negative value counts as empty, and 0 is a valid
 * descriptor.
 */
#pragma once

#include <unistd.h>
#include <utility>

namespace corvella::platform::posix {

// A file descriptor closed when its owner goes; -1 holds nothing.
class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) {}
    ~OwnedFd() { reset(); }
    OwnedFd(OwnedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // On self-move, the exchange first sets fd_ to -1, so reset closes nothing and stores the old
    // descriptor back.
    OwnedFd& operator=(OwnedFd&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.fd_, -1));
        return *this;
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // The held descriptor is closed before fd is stored, so passing the descriptor already held
    // leaves a closed number behind.
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

} // namespace corvella::platform::posix
