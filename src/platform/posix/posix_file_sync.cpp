#include "platform/file_sync.h"
#include "platform/posix/owned_fd.h"

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace corvella::platform {

bool syncFileSystems(const std::vector<std::string>& paths)
{
    std::set<dev_t> synced;
    bool allSynced = true;
    for (const std::string& path : paths) {
        const posix::OwnedFd descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat status {};
        if (!descriptor || ::fstat(descriptor.get(), &status) != 0) {
            allSynced = false;
            continue;
        }
        if (synced.insert(status.st_dev).second && ::syncfs(descriptor.get()) != 0)
            allSynced = false;
    }
    return allSynced;
}

} // namespace corvella::platform
