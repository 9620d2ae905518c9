/*
 * Runs every Effect from 1 to 10 through makeProfileEffects over the real Win32 services, then
 * compares the profile against snapshots. It lists every file on the Windows folder's drive and
 * every key and value name of the current user's hive before any junk exists. It then plants junk
 * files in each cleaned folder, junk values and URL cache entries, and holds the history index
 * open. Afterwards, planted files must be gone, the held index zeroed in place, and the URL cache
 * empty. The hive listing must match the snapshot, and so must every file outside the cleaned
 * folders.
 */
#include "cleaner/cleaning_effects.h"
#include "cleaner/registry_keys.h"
#include "platform/services.h"
#include "platform/win32/find_file_tree.h"
#include "platform/win32/shell_special_folders.h"
#include "platform/win32/token_user_identity.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/wininet_url_cache.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <set>
#include <windows.h>

// A whole cleaning run, every row ticked, on the Windows profile of the prefix the test runs
// in (a throwaway one under Wine): the junk planted in each folder, registry key and the URL
// cache goes, and everything else of the profile stays as it was.

namespace corvella::cleaner {
namespace {

namespace fs = std::filesystem;
using platform::Hive;
using platform::SpecialFolder;

// Set before the snapshot, so its value belongs to the listing that must match afterwards.
constexpr const char* controlKey = "Software\\Microsoft\\Internet Explorer\\Main";

// services() hands out pointers into these members, so this struct must outlive the Services it
// returns.
struct WindowsServices {
    platform::win32::ShellSpecialFolders folders;
    platform::win32::Win32Registry registry;
    platform::win32::WinInetUrlCache urlCache;
    platform::win32::TokenUserIdentity identity;
    platform::win32::FindFileTree fileTree;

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

// Every key of the hive with its values' names, "key" and "key=value" lines.
void listKeys(platform::Registry& registry, const std::string& key, std::set<std::string>& into)
{
    // value_or makes a missing key list as empty instead of failing.
    into.insert(key);
    for (const auto& value :
         registry.valueNames(Hive::CurrentUser, key).value_or(std::vector<std::string>{}))
        into.insert(key + "=" + value);
    for (const auto& subkey :
         registry.subkeyNames(Hive::CurrentUser, key).value_or(std::vector<std::string>{}))
        listKeys(registry, key + "\\" + subkey, into);
}

// Starts from the hive's top-level subkeys, found under the empty key name.
std::set<std::string> registryListing(platform::Registry& registry)
{
    std::set<std::string> listing;
    for (const auto& top :
         registry.subkeyNames(Hive::CurrentUser, "").value_or(std::vector<std::string>{}))
        listKeys(registry, top, listing);
    return listing;
}

std::set<std::string> fileListing(const fs::path& root)
{
    std::set<std::string> listing;
    std::error_code error;
    // The error_code overloads report problems instead of throwing, and skip_permission_denied
    // passes over unreadable folders.
    for (fs::recursive_directory_iterator
             it(root, fs::directory_options::skip_permission_denied, error),
         end;
         it != end; it.increment(error))
        listing.insert(it->path().string());
    return listing;
}

bool isBelow(const std::string& path, const std::vector<std::string>& folders)
{
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
        const auto relative = fs::path(path).lexically_relative(folder).string();
        // lexically_relative returns empty when no relative path exists, a leading .. when the
        // path lies outside, and . for the folder itself, so only a strict descendant counts.
        // C:/w/History/x against C:/w/History gives x.
        return !relative.empty() && relative.rfind("..", 0) != 0 && relative != ".";
    });
}

std::string plant(const fs::path& path, const std::string& bytes = "junk")
{
    fs::create_directories(path.parent_path());
    // The default output mode truncates, so an existing file is overwritten.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

TEST(WindowsProfileCleaning, EveryRowTakesItsJunkAndNothingElse)
{
    WindowsServices windows;
    auto services = windows.services();
    // The first use of the cache and of the shell's folders makes their own keys and folders:
    // those belong to the profile before the junk arrives.
    windows.urlCache.entries();
    std::vector<std::string> cleaned;
    std::vector<std::string> planted;
    std::vector<std::string> kept;
    for (const auto role :
         {SpecialFolder::Cookies, SpecialFolder::InternetCache, SpecialFolder::NetworkNeighbourhood,
          SpecialFolder::History, SpecialFolder::Temporary})
        for (const auto& folder : windows.folders.locate(role))
            cleaned.push_back(folder.path);
    // History under the Windows folder is made here and cleaned too, so exactly one Windows folder
    // is required.
    const auto windowsFolder = windows.folders.locate(SpecialFolder::Windows);
    ASSERT_EQ(windowsFolder.size(), 1u);
    const fs::path windowsHistory = fs::path(windowsFolder[0].path) / "History";
    fs::create_directories(windowsHistory);
    cleaned.push_back(windowsHistory.string());
    ASSERT_GE(cleaned.size(), 3u) << "the prefix reports its profile folders";
    ASSERT_TRUE(windows.registry.setValue(Hive::CurrentUser, controlKey, "Start Page", "x"));
    // Control is no history name, so the telnet effect must leave it.
    ASSERT_TRUE(windows.registry.setValue(Hive::CurrentUser, telnetKey, "Control", "stays"));

    // Only the drive that holds the Windows folder is listed.
    const fs::path drive = fs::path(windowsFolder[0].path).root_path();
    // Taken before planting, so the later equality holds only if every planted file and key is
    // gone and nothing older was removed.
    const auto filesBefore = fileListing(drive);
    const auto keysBefore = registryListing(windows.registry);

    for (const auto& folder : cleaned) {
        planted.push_back(plant(fs::path(folder) / "junk.tmp"));
        planted.push_back(plant(fs::path(folder) / "old" / "deeper" / "junk.dat"));
    }
    const auto nethood = windows.folders.locate(SpecialFolder::NetworkNeighbourhood);
    // desktop.ini goes into kept, not planted: it must survive the cleaning of each nethood
    // folder.
    for (const auto& folder : nethood)
        kept.push_back(plant(fs::path(folder.path) / "desktop.ini", "[.ShellClassInfo]"));
    // The history index is open in the browser the way Windows keeps it: shared for reading
    // and writing, not for deleting.
    const std::string header(64, 'H');
    const auto index = plant(windowsHistory / "index.dat", header + "visited pages");
    // CloseHandle is the deleter, so the handle stays open across the whole run and closes when
    // the test ends.
    const std::shared_ptr<void> browser(
        CreateFileW(platform::win32::toWide(index).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr),
        CloseHandle);
    // Junk values in each history key, planted after the snapshot.
    for (const auto& [key, value] : {std::pair{typedUrlsKey, "url1"},
                                     {typedUrlsKey, "url2"},
                                     {runMruKey, "a"},
                                     {runMruKey, "MRUList"},
                                     {telnetKey, "Machine1"},
                                     {intelliFormsKey, "SPW"}})
        ASSERT_TRUE(windows.registry.setValue(Hive::CurrentUser, key, value, "junk"));
    ASSERT_TRUE(windows.urlCache.add({"http://pages.invalid/visited", 0x1}));
    ASSERT_TRUE(windows.urlCache.add({"Cookie:user@pages.invalid/", 0x100000}));

    const auto effects = makeProfileEffects(services);
    // Each number from 1 to 10 is cast to an Effect and carried out, in that order.
    for (int effect = 1; effect <= 10; ++effect)
        effects->carryOut(static_cast<Effect>(effect));

    for (const auto& path : planted)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const auto& path : kept)
        EXPECT_TRUE(fs::exists(path)) << path;
    ASSERT_TRUE(fs::exists(index));
    std::ifstream wiped(index, std::ios::binary);
    // The header is 64 bytes and visited pages is 13, so the file keeps its length and its header,
    // with zeros in place of the rest.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(wiped), {}),
              header + std::string(13, '\0'))
        << "wiped in place where it cannot go";
    // Both added entries, the page and the cookie, must be gone.
    EXPECT_TRUE(windows.urlCache.entries().empty());

    // The planted keys and values are gone, and nothing present before was removed.
    EXPECT_EQ(registryListing(windows.registry), keysBefore);
    // Outside the cleaned folders every file is where it was; inside, only what a program
    // holds or the cleaner keeps may be left.
    std::set<std::string> outsideBefore;
    std::set<std::string> outsideAfter;
    for (const auto& path : filesBefore)
        if (!isBelow(path, cleaned))
            outsideBefore.insert(path);
    for (const auto& path : fileListing(drive))
        if (!isBelow(path, cleaned))
            outsideAfter.insert(path);
    std::vector<std::string> changed;
    // Paths added or removed outside the cleaned folders; any entry here fails the test.
    std::set_symmetric_difference(outsideBefore.begin(), outsideBefore.end(), outsideAfter.begin(),
                                  outsideAfter.end(), std::back_inserter(changed));
    EXPECT_EQ(changed, std::vector<std::string>{});
}

} // namespace
} // namespace corvella::cleaner
