#include "platform/folder_lock.h"
#include "platform/posix/owned_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace corvella::platform {

namespace {
// A lock on the folder itself, not on a file in it: nothing to clean up, nothing to race for.
class FlockedFolder final : public FolderLock {
public:
    explicit FlockedFolder(posix::OwnedFd folder) : folder_(std::move(folder)) {}

private:
    posix::OwnedFd folder_;
};
} // namespace

std::unique_ptr<FolderLock> tryLockFolder(const std::string& folder)
{
    posix::OwnedFd descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!descriptor)
        return nullptr;
    int result = 0;
    do
        result = ::flock(descriptor.get(), LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        return nullptr;
    return std::make_unique<FlockedFolder>(std::move(descriptor));
}

} // namespace corvella::platform
