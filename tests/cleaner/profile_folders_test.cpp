/*
 * Checks where ProfileFolders puts each special folder, the registry file and the URL cache file,
 * given a ProfileEnvironment built by hand. With a profile root set, each role maps to one folder
 * in a Windows-style tree under that root, and that folder exists on disk. Without a root, Linux
 * rules apply. The temporary folder comes from TMPDIR only when it is absolute, reached through no
 * link, owned by the user or open to everyone, and is neither a home nor a system folder.
 * Otherwise the shared temporary folder is used. Browser caches are looked for under the XDG cache
 * home, and the state files under the XDG state home.
 */
#include "platform/posix/cleaning/profile_folders.h"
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
                             unsigned userId, std::string userDatabaseHome = {})
{
    // The profile root keeps its default value, so ProfileFolders takes the Linux rules.
    // sharedTemporary names a path under temp that this helper never creates.
    ProfileEnvironment environment;
    environment.variable =
        [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
        // Names missing from the map return nullopt, so an unset variable can be told apart from
        // one set to an empty string.
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional(found->second);
    };
    environment.userId = userId;
    environment.sharedTemporary = (temp / "shared-tmp").string();
    // Kept apart from HOME so a case can give the user database's home without a HOME variable. It
    // stays empty unless passed.
    environment.homeFolder = std::move(userDatabaseHome);
    return environment;
}

TEST(ProfileFolders, WithAProfileRootEveryFolderIsMadeInAWindowsStyleLayout)
{
    TestProfile profile;
    // Matches the profile root that TestProfile's environment gives: a profile folder inside its
    // own temp folder.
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
        // Each role yields exactly one folder, not limited to the user's own entries, and that
        // folder must exist as a directory.
        EXPECT_THAT(profile.folders.locate(folder),
                    ElementsAre(CleanableFolder{(root / path).string(), false}));
        EXPECT_TRUE(fs::is_directory(root / path)) << path;
    }
    // The registry file sits in a corvella folder beside the Windows tree, not inside Documents
    // and Settings.
    EXPECT_EQ(profile.folders.registryFile(), (root / "corvella/registry").string());
}

TEST(ProfileFolders, AUserNameThatIsNoPlainFileNameStaysInsideTheProfile)
{
    // Each name would move the user's folder elsewhere or out of the profile: an empty name, a
    // dot, parent steps, a nested name or a rooted one. All of them fall back to the name user.
    for (const std::string name : {"", ".", "..", "../..", "a/b", "/"}) {
        SCOPED_TRACE(name);
        TestProfile profile;
        auto environment = profile.environment();
        environment.userName = name;
        // Built from the changed environment, because profile.folders was already made with the
        // name tester.
        ProfileFolders folders(environment);

        EXPECT_THAT(
            folders.locate(SpecialFolder::Cookies),
            ElementsAre(CleanableFolder{
                (profile.temp.path() / "profile/Documents and Settings/user/Cookies").string(),
                false}));
    }
}

TEST(ProfileFolders, OnLinuxTheTemporaryFolderIsTheUsersOwnOrTheirEntriesInTheSharedOne)
{
    corvella::testing::TempFolder temp;
    // Made canonical so that a link in the temp folder's own path does not trip the rule, shown in
    // the link cases, that refuses a TMPDIR reached through any link.
    const auto base = fs::canonical(temp.path());
    fs::create_directories(base / "own/Documents");
    fs::create_directory(base / "open");
    // Open to every user, so it is accepted but marked so that only the user's own entries get
    // cleaned.
    fs::permissions(base / "open", fs::perms::all);
    // A link straight to own.
    fs::create_directory_symlink(base / "own", base / "link");
    // A link to base itself, so alias/own reaches own through a linked parent folder.
    fs::create_directory_symlink(base, base / "alias");
    const auto own = (base / "own").string();
    const auto open = (base / "open").string();
    const auto shared = (base / "shared-tmp").string();
    const unsigned me = testUserId();
    // An id that owns none of the test's folders, so a TMPDIR of own does not belong to this user.
    const unsigned someoneElse = me + 1;

    // Trailing slashes, dots and a Documents/.. detour all resolve lexically to own, which is also
    // HOME. Each such TMPDIR falls back to the shared folder, and so does one lying above HOME.
    const struct {
        const char* what;
        std::map<std::string, std::string> variables;
        unsigned userId;
        // An empty list means no temporary folder at all. A true second field marks a folder where
        // only the user's own entries are cleaned.
        std::vector<CleanableFolder> expected;
        // Set only by the user database case, which puts it at own with no HOME variable.
        std::string userDatabaseHome = {};
    } cases[] = {
        {"no TMPDIR", {}, someoneElse, {{shared, true}}},
        {"TMPDIR of one's own", {{"TMPDIR", own + "/"}}, me, {{own, false}}},
        {"TMPDIR that is relative", {{"TMPDIR", "own"}}, someoneElse, {{shared, true}}},
        {"TMPDIR of someone else", {{"TMPDIR", own}}, someoneElse, {{shared, true}}},
        {"TMPDIR that is a link", {{"TMPDIR", (base / "link").string()}}, me, {{shared, true}}},
        {"TMPDIR below a link", {{"TMPDIR", (base / "alias/own").string()}}, me, {{shared, true}}},
        {"TMPDIR open to everyone", {{"TMPDIR", open}}, me, {{open, true}}},
        {"as root, nothing shared", {}, 0, {}},
        {"TMPDIR that is the home folder", {{"TMPDIR", own}, {"HOME", own}}, me, {{shared, true}}},
        {"TMPDIR that is the user database's home folder",
         {{"TMPDIR", own}},
         me,
         {{shared, true}},
         own},
        {"TMPDIR above the home folder",
         {{"TMPDIR", own}, {"HOME", own + "/me"}},
         me,
         {{shared, true}}},
        {"TMPDIR of the home folder and a dot",
         {{"TMPDIR", own + "/."}, {"HOME", own}},
         me,
         {{shared, true}}},
        {"TMPDIR of the home folder, a dot and a slash",
         {{"TMPDIR", own + "/./"}, {"HOME", own}},
         me,
         {{shared, true}}},
        {"TMPDIR of the home folder, two slashes and a dot",
         {{"TMPDIR", own + "//."}, {"HOME", own}},
         me,
         {{shared, true}}},
        {"TMPDIR into and out of the home folder's documents",
         {{"TMPDIR", own + "/Documents/.."}, {"HOME", own}},
         me,
         {{shared, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Running as root, the shared folders go out of reach.
        auto expected = c.expected;
        // For a case run as root, every expected folder marked onlyOwnEntries is dropped before
        // comparing.
        if (c.userId == 0)
            std::erase_if(expected, [](const auto& folder) { return folder.onlyOwnEntries; });
        // base is passed as temp so that the shared folder's path matches the canonical shared
        // value used in the cases.
        ProfileFolders folders(linuxUser(base, c.variables, c.userId, c.userDatabaseHome));
        EXPECT_EQ(folders.locate(SpecialFolder::Temporary), expected);
    }
}

// Looks at the system's folders as root would, and changes nothing in them.
TEST(ProfileFolders, ATemporaryFolderSettingThatNamesTheSystemIsIgnored)
{
    corvella::testing::TempFolder temp;
    // Each setting names or resolves to a system folder; /proc/self/cwd is a link to the process's
    // working folder. The user is root, so no shared fallback exists and refusing the setting
    // leaves nothing.
    for (const char* setting : {"/", "/usr/.", "/etc/.", "/var/lib", "/usr/local", "/usr/../etc",
                                "/var/tmp/..", "/proc/self/cwd"}) {
        SCOPED_TRACE(setting);
        ProfileFolders folders(linuxUser(temp.path(), {{"TMPDIR", setting}}, 0));
        EXPECT_THAT(folders.locate(SpecialFolder::Temporary), IsEmpty());
    }
    // The shared temporary folder named outright is still shared: one's own entries only.
    const auto otherUser = testUserId() + 1;
    // The trailing slash is dropped: /tmp/ comes back as /tmp and is marked for the user's own
    // entries, even though sharedTemporary points somewhere else.
    ProfileFolders shared(linuxUser(temp.path(), {{"TMPDIR", "/tmp/"}}, otherUser));
    EXPECT_THAT(shared.locate(SpecialFolder::Temporary),
                ElementsAre(CleanableFolder{"/tmp", true}));
}

TEST(ProfileFolders, OnLinuxTheBrowserCachesArePresentOnesAndTheRestIsNotReported)
{
    corvella::testing::TempFolder temp;
    // Canonical for the same reason as in the temporary folder test: the cache home must not be
    // reached through a link.
    const auto base = fs::canonical(temp.path());
    const auto cache = base / "cache";
    const auto home = base / "home";
    fs::create_directories(cache / "mozilla/firefox/abcd.default/cache2");
    fs::create_directories(cache / "chromium/Default/Cache");
    // A link to chromium's cache. Links are not reported, so only chromium appears.
    fs::create_directory_symlink(cache / "chromium", cache / "google-chrome");
    // A plain file under a browser's name is not a cache folder and is skipped.
    temp.write("cache/epiphany", "a file, not a cache folder");
    fs::create_directories(cache / "vivaldi");
    // A Local State file marks this vivaldi folder as settings, so it is skipped. The one in
    // home/.cache has no such file and is reported.
    temp.write("cache/vivaldi/Local State", "a browser's settings");
    fs::create_directories(home / ".cache/vivaldi");
    // This would be found if the settings folder were ever taken for the cache home.
    fs::create_directories(home / ".config/chromium/Default");
    // stuff holds the config home in one case, so stuff is refused as a cache home even though an
    // opera folder waits there.
    fs::create_directories(home / "stuff/config");
    fs::create_directories(home / "stuff/opera");
    fs::create_directories(base / "elsewhere/firefox");
    fs::create_directories(home / "linked/chromium");
    // firefox under elsewhere can be reached only through the mozilla link, which is not followed.
    fs::create_directory_symlink(base / "elsewhere", home / "linked/mozilla");
    // Points at cache, whose browser folders would be reported if the link were followed.
    fs::create_directory_symlink(cache, base / "cache-link");
    const auto nothing = std::vector<CleanableFolder>{};

    const struct {
        const char* what;
        std::map<std::string, std::string> variables;
        std::vector<CleanableFolder> caches;
        std::string stateFolder;
        // Empty except in the case that has no HOME variable.
        std::string userDatabaseHome = {};
    } cases[] = {
        {"cache and state homes set",
         {{"XDG_CACHE_HOME", cache.string()}, {"XDG_STATE_HOME", "/state"}},
         {{(cache / "mozilla/firefox").string()}, {(cache / "chromium").string()}},
         "/state/corvella"},
        {"below the home folder",
         {{"HOME", home.string()}, {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"}},
         {{(home / ".cache/vivaldi").string()}},
         (home / ".local/state/corvella").string()},
        {"below the user database's home folder",
         {},
         {{(home / ".cache/vivaldi").string()}},
         (home / ".local/state/corvella").string(),
         home.string()},
        {"no home at all", {}, nothing, ""},
        {"a cache home that is the home folder",
         {{"HOME", home.string()}, {"XDG_CACHE_HOME", home.string() + "/."}},
         nothing,
         (home / ".local/state/corvella").string()},
        {"a cache home that is the settings",
         {{"HOME", home.string()}, {"XDG_CACHE_HOME", (home / ".config").string()}},
         nothing,
         (home / ".local/state/corvella").string()},
        {"a cache home above the settings",
         {{"HOME", home.string()},
          {"XDG_CACHE_HOME", (home / "stuff").string()},
          {"XDG_CONFIG_HOME", (home / "stuff/config").string()}},
         nothing,
         (home / ".local/state/corvella").string()},
        {"a cache home reached through a link",
         {{"XDG_CACHE_HOME", (base / "cache-link").string()}, {"XDG_STATE_HOME", "/state"}},
         nothing,
         "/state/corvella"},
        {"a browser folder reached through a link",
         {{"XDG_CACHE_HOME", (home / "linked").string()}, {"XDG_STATE_HOME", "/state"}},
         {{(home / "linked/chromium").string()}},
         "/state/corvella"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the InternetCache result, the roles with no Linux counterpart and the two state
        // files are checked.
        ProfileFolders folders(linuxUser(base, c.variables, testUserId(), c.userDatabaseHome));

        // Relative XDG values are ignored, and the defaults under HOME or the user database's home
        // are used instead. With neither home, no caches are reported.
        EXPECT_EQ(folders.locate(SpecialFolder::InternetCache), c.caches);
        // These roles have no Linux counterpart and report nothing in every case.
        for (const auto folder : {SpecialFolder::Cookies, SpecialFolder::NetworkNeighbourhood,
                                  SpecialFolder::History, SpecialFolder::Windows})
            EXPECT_THAT(folders.locate(folder), IsEmpty());
        // Both files sit in XDG_STATE_HOME/corvella: /state gives /state/corvella/registry. With
        // no state folder at all, both are empty strings.
        EXPECT_EQ(folders.registryFile(), c.stateFolder.empty() ? "" : c.stateFolder + "/registry");
        EXPECT_EQ(folders.urlCacheFile(),
                  c.stateFolder.empty() ? "" : c.stateFolder + "/url-cache");
    }
}

} // namespace
} // namespace corvella::cleaner
