/*
 * Shared fixture for the cleaner's POSIX tests. It holds a temp folder with a Windows-style
 * profile, plus the folder, registry, URL cache, identity and file tree services built over it,
 * all handed out through services().
 */
#pragma once

#include "platform/posix/cleaning/fd_file_tree.h"
#include "platform/posix/cleaning/profile_folders.h"
#include "platform/posix/cleaning/registry_file.h"
#include "platform/posix/cleaning/url_cache_file.h"
#include "platform/services.h"
#include "platform/testing/fakes.h"
#include "support/temp_folder.h"

namespace corvella::cleaner {

inline unsigned testUserId()
{
    // The running user's id, taken from the current environment.
    return platform::posix::ProfileEnvironment::current("").userId;
}

// A Windows-style profile in the test's own temporary folder, with every service the
// cleaner uses working on it. Nothing outside that folder is reached.
struct TestProfile {
    corvella::testing::TempFolder temp;
    // Member order matters: folders needs temp, and registry and urlCache take their file paths
    // from folders.
    platform::posix::ProfileFolders folders{environment()};
    platform::posix::RegistryFile registry{folders.registryFile()};
    platform::posix::UrlCacheFile urlCache{folders.urlCacheFile()};
    platform::testing::FixedUserIdentity identity;
    platform::posix::FdFileTree fileTree{"/proc", testUserId()};

    platform::posix::ProfileEnvironment environment() const
    {
        return {
            (temp.path() / "profile").string(), nullptr, testUserId(), "tester", "/nowhere", ""};
    }

    // Returns the role's first folder; at throws out_of_range when the role has none.
    std::string folder(platform::SpecialFolder which) { return folders.locate(which).at(0).path; }

    platform::Services services()
    {
        platform::Services services;
        services.specialFolders = &folders;
        services.registry = &registry;
        services.urlCache = &urlCache;
        services.identity = &identity;
        services.fileTree = &fileTree;
        return services;
    }
};

} // namespace corvella::cleaner
