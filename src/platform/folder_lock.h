#pragma once

#include <memory>
#include <string>

namespace corvella::platform {

// Held while one program changes a folder's update files, so that two updaters, or an updater
// and a starting launcher, never work on them at once. The system lets it go when the holder
// ends in any way, a crash included; it leaves no file behind.
class FolderLock {
public:
    virtual ~FolderLock() = default;
};

// The lock on the folder, or nothing when another process holds it or the folder cannot be
// opened. Never waits.
std::unique_ptr<FolderLock> tryLockFolder(const std::string& folder);

} // namespace corvella::platform
