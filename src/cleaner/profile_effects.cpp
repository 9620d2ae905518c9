/*
 * Maps each cleaning effect onto this module's cleaners: URL cache sweeps, folder sweeps and
 * purges, and registry value and key deletions. carryOut runs an effect, and applies tells whether
 * it could do anything with the services present. Both check each service for null before use, so
 * a missing service turns an effect into nothing. Folders come only from locate, which yields none
 * unless both the special folder locator and the file tree exist, so the folder helpers
 * dereference the file tree unchecked. makeProfileEffects hands the object out behind the
 * CleaningEffects interface.
 */
#include "cleaner/cleaning_effects.h"
#include "cleaner/folder_cleaning.h"
#include "cleaner/protected_storage.h"
#include "cleaner/registry_keys.h"
#include "cleaner/url_cache_sweep.h"
#include "common/file_paths.h"
#include "platform/special_folders.h"

#include <filesystem>

namespace corvella::cleaner {

namespace {
using platform::Hive;
using platform::SpecialFolder;

// A service the program was started without makes its effects do nothing.
class ProfileEffects final : public CleaningEffects {
public:
    explicit ProfileEffects(const platform::Services& services) : services_(services) {}

    void carryOut(Effect effect) override
    {
        switch (effect) {
        // The cache entries marked as cookies go first, then the files of each located cookies
        // folder; that sweep keeps subfolders and read-only files.
        case Effect::Cookies:
            sweepCache(CacheEntries::Cookies);
            sweepFolders(SpecialFolder::Cookies);
            break;
        case Effect::BrowserCache:
            // The browser cache is the complement of the cookies case: every URL cache entry
            // without the cookie bit, then the files of each located cache folder.
            sweepCache(CacheEntries::AllButCookies);
            sweepFolders(SpecialFolder::InternetCache);
            break;
        // Empty options: nothing named desktop.ini or index.dat gets special handling here.
        case Effect::TemporaryFolder: purge(SpecialFolder::Temporary, {}); break;
        case Effect::TelnetHistory:
            if (services_.registry)
                clearTelnetHistory(*services_.registry);
            break;
        case Effect::FormPasswordKey: deleteKey(intelliFormsKey); break;
        case Effect::NetworkNeighbourhood:
            // Keeping desktop.ini leaves that file in place while every other file and each
            // subfolder goes.
            purge(SpecialFolder::NetworkNeighbourhood, {.keepDesktopIni = true});
            break;
        case Effect::BrowsingHistory: purgeHistory(); break;
        case Effect::TypedAddresses: deleteKey(typedUrlsKey); break;
        case Effect::ProtectedFormData:
            if (services_.registry && services_.identity)
                clearProtectedFormData(*services_.registry, *services_.identity);
            break;
        case Effect::RunHistory: deleteKey(runMruKey); break;
        }
    }

    bool applies(Effect effect) override
    {
        switch (effect) {
        // Cookies and cache apply when either of carryOut's two steps has something to work on:
        // the URL cache, or at least one located folder.
        case Effect::Cookies: return services_.urlCache || !locate(SpecialFolder::Cookies).empty();
        case Effect::BrowserCache:
            return services_.urlCache || !locate(SpecialFolder::InternetCache).empty();
        case Effect::TemporaryFolder: return !locate(SpecialFolder::Temporary).empty();
        case Effect::NetworkNeighbourhood:
            return !locate(SpecialFolder::NetworkNeighbourhood).empty();
        case Effect::BrowsingHistory:
            return !locate(SpecialFolder::Windows).empty() ||
                   !locate(SpecialFolder::History).empty();
        case Effect::ProtectedFormData: return services_.registry && services_.identity;
        case Effect::TelnetHistory:
        case Effect::FormPasswordKey:
        case Effect::TypedAddresses:
        // These four only delete registry keys or values, so the registry alone decides.
        case Effect::RunHistory: return services_.registry != nullptr;
        }
        // Reached only for a value outside the listed enumerators.
        return false;
    }

private:
    std::vector<platform::CleanableFolder> locate(SpecialFolder folder) const
    {
        // Returning no folders without a file tree is what lets sweepFolders, purge and
        // purgeHistory dereference fileTree without a check.
        if (!services_.specialFolders || !services_.fileTree)
            return {};
        return services_.specialFolders->locate(folder);
    }

    void sweepCache(CacheEntries which)
    {
        if (services_.urlCache)
            sweepUrlCache(*services_.urlCache, which);
    }

    void sweepFolders(SpecialFolder folder)
    {
        for (const auto& found : locate(folder))
            sweepFiles(*services_.fileTree, found);
    }

    void purge(SpecialFolder folder, PurgeOptions options)
    {
        for (const auto& found : locate(folder))
            purgeFolder(*services_.fileTree, found, options);
    }

    // The history below the Windows folder first, then the user's own.
    void purgeHistory()
    {
        const PurgeOptions options{.keepDesktopIni = true, .wipeIndexDat = true};
        // Each located folder is a copy, so changing its path here leaves the locator's results
        // untouched.
        for (auto windows : locate(SpecialFolder::Windows)) {
            // A located folder "C:\Windows" is purged as "C:\Windows\History".
            windows.path = common::utf8OfPath(common::pathFromUtf8(windows.path) / "History");
            purgeFolder(*services_.fileTree, windows, options);
        }
        purge(SpecialFolder::History, options);
    }

    void deleteKey(const char* key)
    {
        // Each key is deleted with everything below it, in the current user's hive only.
        if (services_.registry)
            services_.registry->deleteTree(Hive::CurrentUser, key);
    }

    platform::Services services_;
};
} // namespace

std::unique_ptr<CleaningEffects> makeProfileEffects(const platform::Services& services)
{
    return std::make_unique<ProfileEffects>(services);
}

} // namespace corvella::cleaner
