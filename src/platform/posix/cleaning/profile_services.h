#pragma once

#include "platform/posix/cleaning/fd_file_tree.h"
#include "platform/posix/cleaning/profile_folders.h"
#include "platform/posix/cleaning/registry_file.h"
#include "platform/posix/cleaning/unix_user_identity.h"
#include "platform/posix/cleaning/url_cache_file.h"

#include <string>

namespace corvella::platform::posix {

// What the cleaner works on: the user's folders, registry and URL cache as the profile root
// setting places them, the user, and the walks through folders.
struct ProfileServices {
    explicit ProfileServices(const std::string& profileRoot)
        : folders(ProfileEnvironment::current(profileRoot)), registry(folders.registryFile()),
          urlCache(folders.urlCacheFile())
    {
    }

    ProfileFolders folders;
    RegistryFile registry;
    UrlCacheFile urlCache;
    UnixUserIdentity identity;
    FdFileTree fileTree;
};

} // namespace corvella::platform::posix
