/*
 * Tests the registry and URL cache state files that makeProfileEffects works through. A broken
 * file is read as empty and rewritten, and names and data with any bytes survive a round trip
 * through the file. URL cache sweeps divide entries by a flag bit and make a single removal call,
 * and a registry batch writes only once it ends. A file the program cannot read is never replaced,
 * and a file with an empty path does nothing.
 */
#include "cleaner/cleaning_effects.h"
#include "platform/posix/cleaning/registry_store.h"
#include "platform/testing/isolated_child.h"
#include "test_profile.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvella::cleaner {
namespace {

using platform::Hive;
using platform::UrlCacheEntry;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;

std::string tooDeepKey()
{
    // The hive name followed by 513 levels of "k" below it; brokenFiles expects a key this deep to
    // be refused.
    std::string key = "HKEY_CURRENT_USER";
    for (int i = 0; i < 513; ++i)
        key += "\\k";
    return key;
}

// None of these is a whole registry or URL cache file of ours.
const std::string brokenFiles[] = {
    "",
    "not a registry at all",
    std::string("\0\0\0\x7f\xff", 5),
    "corvella-registry\t1\nkey\tHKEY_CURRENT_USER\\Software\n", // cut short
    "corvella-registry\t1\nvalue\tname\tdata\nend\n",           // a value of no key
    "corvella-registry\t1\nkey\tHKEY_CURRENT_USER\\%G1\nend\n",
    "corvella-registry\t1\nkey\tHKEY_NOWHERE\\Software\nend\n",
    "corvella-registry\t1\nkey\tHKEY_CURRENT_USER\\a\\\\b\nend\n",
    "corvella-registry\t1\nkey\tHKEY_CURRENT_USER\naccess\tS-1-5-18\tthree\t1\nend\n",
    "corvella-registry\t1\nkey\t" + tooDeepKey() + "\nend\n",
    "corvella-url-cache\t1\nentry\tcookie\thttp://a.example/\nend\n",
    "corvella-url-cache\t1\nentry\t1\nend\n",
};

TEST(ProfileFiles, ABrokenRegistryIsTakenAsEmptyAndRewritten)
{
    for (const auto& broken : brokenFiles) {
        SCOPED_TRACE(broken);
        TestProfile profile;
        profile.temp.write("profile/corvella/registry", broken);

        // TelnetHistory is the effect that reads and rewrites the registry file.
        makeProfileEffects(profile.services())->carryOut(Effect::TelnetHistory);

        // No Software key survives, so the broken file was taken as an empty registry.
        EXPECT_FALSE(profile.registry.subkeyNames(Hive::CurrentUser, "Software"));
        const auto rewritten = testing::readFile(profile.registry.path());
        // The rewritten file parses, and later changes to it still succeed.
        EXPECT_TRUE(platform::posix::RegistryStore::fromText(rewritten)) << rewritten;
        EXPECT_TRUE(profile.registry.setValue(Hive::CurrentUser, "Software\\Telnet", "a", "b"));
    }
}

TEST(ProfileFiles, ABrokenUrlCacheIsTakenAsEmptyAndRewritten)
{
    for (const auto& broken : brokenFiles) {
        SCOPED_TRACE(broken);
        TestProfile profile;
        profile.temp.write("profile/corvella/url-cache", broken);

        // Cookies is the effect that reads and rewrites the URL cache file.
        makeProfileEffects(profile.services())->carryOut(Effect::Cookies);

        EXPECT_TRUE(profile.urlCache.entries().empty());
        EXPECT_TRUE(testing::readFile(profile.urlCache.path()).starts_with("corvella-url-cache"));
        EXPECT_TRUE(profile.urlCache.add({"http://a.example/", 1}));
        EXPECT_THAT(profile.urlCache.entries(), ElementsAre(UrlCacheEntry{"http://a.example/", 1}));
    }
}

TEST(ProfileFiles, NamesAndDataWithAnyBytesSurviveTheFile)
{
    TestProfile profile;
    // Explicit lengths keep every byte of the literals; `awkward` holds the format's tab, newline,
    // percent and backslash characters alongside high bytes.
    const std::string awkward = std::string("tab\there\nline%25\\ \xff\x01", 20);
    const std::string key = "Software\\" + std::string("odd \xfe key", 9);
    ASSERT_TRUE(profile.registry.setValue(Hive::CurrentUser, key, awkward, awkward));
    ASSERT_TRUE(profile.registry.setAccessList(Hive::CurrentUser, key, {{awkward, 3, 0xF003F}}));
    ASSERT_TRUE(profile.urlCache.add({awkward, 0x100001}));

    // Fresh readers open the files from disk, so they show what was written rather than state held
    // in profile's objects.
    platform::posix::RegistryFile registry(profile.registry.path());
    platform::posix::UrlCacheFile urlCache(profile.urlCache.path());
    // Key lookup ignores case: "SOFTWARE" and "software" both find the key written as "Software",
    // which has no values and one subkey.
    EXPECT_THAT(registry.valueNames(Hive::CurrentUser, "SOFTWARE"), Optional(ElementsAre()));
    EXPECT_THAT(registry.subkeyNames(Hive::CurrentUser, "software"),
                Optional(ElementsAre(std::string("odd \xfe key", 9))));
    EXPECT_THAT(registry.valueNames(Hive::CurrentUser, key), Optional(ElementsAre(awkward)));
    EXPECT_THAT(registry.accessList(Hive::CurrentUser, key),
                Optional(ElementsAre(platform::AccessEntry{awkward, 3, 0xF003F})));
    EXPECT_THAT(urlCache.entries(), ElementsAre(UrlCacheEntry{awkward, 0x100001}));
}

TEST(ProfileFiles, TheCacheSweepsSplitCookiesFromEverythingElseByTheCookieBit)
{
    // Entries 0 and 2 carry 0x100000; Cookies removes just those two, and BrowserCache removes the
    // other three, including the visited entry with no flags.
    const std::vector<UrlCacheEntry> entries = {
        {"Cookie:tester@a.example/", 0x100001},    {"http://a.example/page.html", 0x1},
        {"Cookie:tester@b.example/", 0x100000},    {"http://b.example/style.css", 0x200001},
        {"visited:tester@http://c.example/", 0x0},
    };
    const struct {
        Effect effect;
        std::vector<UrlCacheEntry> left;
    } cases[] = {
        {Effect::Cookies, {entries[1], entries[3], entries[4]}},
        {Effect::BrowserCache, {entries[0], entries[2]}},
    };
    for (const auto& c : cases) {
        TestProfile profile;
        for (const auto& entry : entries)
            profile.urlCache.add(entry);

        makeProfileEffects(profile.services())->carryOut(c.effect);

        EXPECT_EQ(profile.urlCache.entries(), c.left);
    }
}

// Passes every request on and counts the removals asked for.
class CountingUrlCache final : public platform::UrlCache {
public:
    explicit CountingUrlCache(platform::UrlCache& inner) : inner_(inner) {}

    std::vector<UrlCacheEntry> entries() override { return inner_.entries(); }
    bool add(const UrlCacheEntry& entry) override { return inner_.add(entry); }
    bool remove(const std::string& sourceUrl) override
    {
        ++removals;
        return inner_.remove(sourceUrl);
    }
    bool removeEntries(const std::vector<std::string>& sourceUrls) override
    {
        ++removals;
        return inner_.removeEntries(sourceUrls);
    }

    int removals = 0;

private:
    platform::UrlCache& inner_;
};

TEST(ProfileFiles, ACacheSweepRemovesAllItsEntriesInOneChange)
{
    TestProfile profile;
    // Odd i gets 0x100000, giving 25 such entries; the Cookies sweep must remove them all in one
    // call, leaving 25.
    for (int i = 0; i < 50; ++i)
        profile.urlCache.add({"http://a.example/" + std::to_string(i), i % 2 ? 0x100000u : 0u});
    CountingUrlCache counting(profile.urlCache);
    auto services = profile.services();
    services.urlCache = &counting;

    makeProfileEffects(services)->carryOut(Effect::Cookies);

    EXPECT_EQ(counting.removals, 1);
    EXPECT_EQ(profile.urlCache.entries().size(), 25u);
}

TEST(ProfileFiles, ARegistryBatchIsReadOnceAndWrittenOnceAfterItsSteps)
{
    TestProfile profile;
    const std::string key = "Software\\Corvella";
    ASSERT_TRUE(profile.registry.setValue(Hive::CurrentUser, key, "old", "1"));
    const auto before = testing::readFile(profile.registry.path());

    // Inside the batch, changes are visible through the registry passed in, while the file still
    // reads as it did before; only after the batch does a fresh reader see them.
    profile.registry.batch([&](platform::Registry& registry) {
        registry.setValue(Hive::CurrentUser, key, "new", "2");
        registry.deleteValue(Hive::CurrentUser, key, "old");
        EXPECT_THAT(registry.valueNames(Hive::CurrentUser, key), Optional(ElementsAre("new")));
        EXPECT_EQ(testing::readFile(profile.registry.path()), before);
    });

    platform::posix::RegistryFile reread(profile.registry.path());
    EXPECT_THAT(reread.valueNames(Hive::CurrentUser, key), Optional(ElementsAre("new")));
}

// A file the program cannot read may hold what someone else put there; it is left alone.
TEST(ProfileFiles, StateFilesThatCannotBeReadAreNeverReplaced)
{
    TestProfile profile;
    ASSERT_TRUE(profile.registry.setValue(Hive::CurrentUser, "Software\\Telnet", "Machine1", "h"));
    ASSERT_TRUE(profile.urlCache.add({"Cookie:tester@a.example/", 0x100000}));
    const auto registryBefore = testing::readFile(profile.registry.path());
    const auto cacheBefore = testing::readFile(profile.urlCache.path());
    // Removes every permission, so a process without privileges can neither read nor write the
    // files.
    for (const auto& file : {profile.registry.path(), profile.urlCache.path()})
        std::filesystem::permissions(file, std::filesystem::perms::none);

    const auto report =
        platform::testing::runInChild(platform::testing::dropFileAccessPrivileges, [&] {
            std::string problems;
            auto services = profile.services();
            // Every effect runs, each through a fresh effects object.
            for (const auto& item : cleaningItems)
                makeProfileEffects(services)->carryOut(item.effect);
            if (profile.registry.setValue(Hive::CurrentUser, "Software", "a", "b") ||
                profile.urlCache.add({"http://b.example/", 0}))
                problems += "a change was made. ";
            bool stepped = false;
            // A batch on an unreadable registry must never run its step.
            profile.registry.batch([&](platform::Registry&) { stepped = true; });
            if (stepped || profile.registry.subkeyNames(Hive::CurrentUser, "Software"))
                problems += "an unreadable registry was read as one. ";
            return problems;
        });
    // Unlike the mount tests, a missing child fails here instead of skipping.
    ASSERT_TRUE(report) << "no child process with ordinary file access";

    EXPECT_EQ(*report, "");
    // Read access is restored only so the test can compare the bytes.
    for (const auto& file : {profile.registry.path(), profile.urlCache.path()})
        std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    EXPECT_EQ(testing::readFile(profile.registry.path()), registryBefore);
    EXPECT_EQ(testing::readFile(profile.urlCache.path()), cacheBefore);
}

TEST(ProfileFiles, WithoutAPlaceForThemTheStateFilesDoNothing)
{
    // An empty path makes every change fail and every read come back empty.
    platform::posix::RegistryFile registry("");
    platform::posix::UrlCacheFile urlCache("");

    EXPECT_FALSE(registry.setValue(Hive::CurrentUser, "Software", "a", "b"));
    EXPECT_FALSE(registry.subkeyNames(Hive::CurrentUser, ""));
    EXPECT_FALSE(urlCache.add({"http://a.example/", 0}));
    EXPECT_THAT(urlCache.entries(), IsEmpty());
}

} // namespace
} // namespace corvella::cleaner
