#include "platform/posix/profile_folders.h"
#include "support/temp_folder.h"
#include "test_profile.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace corvella::cleaner {
namespace {

namespace fs = std::filesystem;
using platform::CleanableFolder;
using platform::SpecialFolder;
using platform::posix::ProfileEnvironment;
using platform::posix::ProfileFolders;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The environment of a user without a profile root, the variables given, /tmp stood in for.
ProfileEnvironment linuxUser(const fs::path& temp, std::map<std::string, std::string> variables,
                             unsigned userId)
{
    ProfileEnvironment environment;
    environment.variable = [variables](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional(found->second);
    };
    environment.userId = userId;
    environment.sharedTemporary = (temp / "shared-tmp").string();
    return environment;
}

TEST(ProfileFolders, WithAProfileRootEveryFolderIsMadeInAWindowsStyleLayout)
{
    TestProfile profile;
    const auto root = profile.temp.path() / "profile";
    const std::pair<SpecialFolder, std::string> layout[] = {
        {SpecialFolder::Cookies, "Documents and Settings/tester/Cookies"},
        {SpecialFolder::InternetCache,
         "Documents and Settings/tester/Local Settings/Temporary Internet Files"},
        {SpecialFolder::NetworkNeighbourhood, "Documents and Settings/tester/NetHood"},
        {SpecialFolder::History, "Documents and Settings/tester/Local Settings/History"},
        {SpecialFolder::Temporary, "Documents and Settings/tester/Local Settings/Temp"},
        {SpecialFolder::Windows, "WINDOWS"},
    };
    for (const auto& [folder, path] : layout) {
        EXPECT_THAT(profile.folders.locate(folder),
                    ElementsAre(CleanableFolder{(root / path).string(), false}));
        EXPECT_TRUE(fs::is_directory(root / path)) << path;
    }
    EXPECT_EQ(profile.folders.registryFile(), (root / "corvella/registry").string());
}

TEST(ProfileFolders, OnLinuxTheTemporaryFolderIsTheUsersOwnOrTheirEntriesInTheSharedOne)
{
    corvella::testing::TempFolder temp;
    fs::create_directory(temp.path() / "own");
    fs::create_directory(temp.path() / "open");
    fs::permissions(temp.path() / "open", fs::perms::all);
    fs::create_directory_symlink(temp.path() / "own", temp.path() / "link");
    const auto own = (temp.path() / "own").string();
    const auto open = (temp.path() / "open").string();
    const auto shared = (temp.path() / "shared-tmp").string();
    const unsigned me = testUserId();
    const unsigned someoneElse = me + 1;

    const struct {
        const char* what;
        std::map<std::string, std::string> variables;
        unsigned userId;
        std::vector<CleanableFolder> expected;
    } cases[] = {
        {"no TMPDIR", {}, someoneElse, {{shared, true}}},
        {"TMPDIR of one's own", {{"TMPDIR", own + "/"}}, me, {{own, false}}},
        {"TMPDIR that is relative", {{"TMPDIR", "own"}}, someoneElse, {{shared, true}}},
        {"TMPDIR of someone else", {{"TMPDIR", own}}, someoneElse, {{shared, true}}},
        {"TMPDIR that is a link",
         {{"TMPDIR", (temp.path() / "link").string()}},
         me,
         {{shared, true}}},
        {"TMPDIR open to everyone", {{"TMPDIR", open}}, me, {{open, true}}},
        {"as root, nothing shared", {}, 0, {}},
        {"TMPDIR that is the home folder",
         {{"TMPDIR", own}, {"HOME", own + "/."}},
         me,
         {{shared, true}}},
        {"TMPDIR above the home folder",
         {{"TMPDIR", own}, {"HOME", own + "/me"}},
         me,
         {{shared, true}}},
        {"TMPDIR that is the whole system", {{"TMPDIR", "/"}}, 0, {}},
        {"TMPDIR that is a system folder", {{"TMPDIR", "/usr/"}}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Running as root, the shared folders go out of reach.
        auto expected = c.expected;
        if (c.userId == 0)
            std::erase_if(expected, [](const auto& folder) { return folder.onlyOwnEntries; });
        ProfileFolders folders(linuxUser(temp.path(), c.variables, c.userId));
        EXPECT_EQ(folders.locate(SpecialFolder::Temporary), expected);
    }
}

TEST(ProfileFolders, OnLinuxTheBrowserCachesArePresentOnesAndTheRestIsNotReported)
{
    corvella::testing::TempFolder temp;
    const auto cache = temp.path() / "cache";
    const auto home = temp.path() / "home";
    fs::create_directories(cache / "mozilla/firefox/abcd.default/cache2");
    fs::create_directories(cache / "chromium/Default/Cache");
    fs::create_directory_symlink(cache / "chromium", cache / "google-chrome");
    temp.write("cache/epiphany", "a file, not a cache folder");
    fs::create_directories(home / ".cache/vivaldi");

    const struct {
        std::map<std::string, std::string> variables;
        std::vector<CleanableFolder> caches;
        std::string stateFolder;
    } cases[] = {
        {{{"XDG_CACHE_HOME", cache.string()}, {"XDG_STATE_HOME", "/state"}},
         {{(cache / "mozilla/firefox").string()}, {(cache / "chromium").string()}},
         "/state/corvella"},
        {{{"HOME", home.string()}, {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"}},
         {{(home / ".cache/vivaldi").string()}},
         (home / ".local/state/corvella").string()},
    };
    for (const auto& c : cases) {
        ProfileFolders folders(linuxUser(temp.path(), c.variables, testUserId()));

        EXPECT_EQ(folders.locate(SpecialFolder::InternetCache), c.caches);
        for (const auto folder : {SpecialFolder::Cookies, SpecialFolder::NetworkNeighbourhood,
                                  SpecialFolder::History, SpecialFolder::Windows})
            EXPECT_THAT(folders.locate(folder), IsEmpty());
        EXPECT_EQ(folders.registryFile(), c.stateFolder + "/registry");
        EXPECT_EQ(folders.urlCacheFile(), c.stateFolder + "/url-cache");
    }
}

} // namespace
} // namespace corvella::cleaner
