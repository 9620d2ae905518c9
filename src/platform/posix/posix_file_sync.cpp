#include "platform/file_sync.h"
#include "platform/posix/owned_fd.h"

#include <fcntl.h>
#include <unistd.h>

namespace corvella::platform {

namespace {

bool syncOpened(const std::string& path, int flags)
{
    const posix::OwnedFd descriptor(::open(path.c_str(), flags | O_CLOEXEC));
    return descriptor && ::fsync(descriptor.get()) == 0;
}

} // namespace

bool syncFile(const std::string& path)
{
    // fsync needs no write access, so a read-only file is synced as well.
    return syncOpened(path, O_RDONLY | O_NOFOLLOW);
}

bool syncFolder(const std::string& path)
{
    return syncOpened(path, O_RDONLY | O_DIRECTORY);
}

} // namespace corvella::platform
