#include "cleaner/cleaning_effects.h"
#include "platform/posix/registry_store.h"
#include "test_profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvella::cleaner {
namespace {

using platform::Hive;
using platform::UrlCacheEntry;
using ::testing::ElementsAre;
using ::testing::Optional;

std::string tooDeepKey()
{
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

        makeProfileEffects(profile.services())->carryOut(Effect::TelnetHistory);

        EXPECT_FALSE(profile.registry.subkeyNames(Hive::CurrentUser, "Software"));
        const auto rewritten = testing::readFile(profile.registry.path());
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
    const std::string awkward = std::string("tab\there\nline%25\\ \xff\x01", 20);
    const std::string key = "Software\\" + std::string("odd \xfe key", 9);
    ASSERT_TRUE(profile.registry.setValue(Hive::CurrentUser, key, awkward, awkward));
    ASSERT_TRUE(profile.registry.setAccessList(Hive::CurrentUser, key, {{awkward, 3, 0xF003F}}));
    ASSERT_TRUE(profile.urlCache.add({awkward, 0x100001}));

    platform::posix::RegistryFile registry(profile.registry.path());
    platform::posix::UrlCacheFile urlCache(profile.urlCache.path());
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

} // namespace
} // namespace corvella::cleaner
