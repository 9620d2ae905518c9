/*
 * Checks which cleaning effects makeProfileEffects reports as applicable, given which special
 * folders exist and whether a registry and a URL cache are present. SomeFolders answers each
 * folder lookup from a fixed map. Each case starts from TestProfile's services, swaps in its
 * folders and clears the registry and URL cache where the case says so. It then asks applies() for
 * every effect in allEffects order. The last check gives the full profile's services and expects
 * every effect to apply.
 */
#include "cleaner/cleaning_effects.h"
#include "cleaner/test_profile.h"

#include <gtest/gtest.h>
#include <map>

namespace corvella::cleaner {
namespace {

using platform::SpecialFolder;

// Folders as a system without a Windows-style profile has them: some kinds exist, most not.
class SomeFolders final : public platform::SpecialFolders {
public:
    explicit SomeFolders(std::map<SpecialFolder, std::string> folders)
        : folders_(std::move(folders))
    {
    }
    // Kinds missing from the map have no folder; a known kind gives exactly one folder.
    std::vector<platform::CleanableFolder> locate(SpecialFolder folder) override
    {
        const auto found = folders_.find(folder);
        if (found == folders_.end())
            return {};
        return {{found->second, true}};
    }

private:
    std::map<SpecialFolder, std::string> folders_;
};

// The order here fixes the order of each collected list, so the expected lists follow it.
constexpr Effect allEffects[] = {
    Effect::Cookies,         Effect::BrowserCache,    Effect::TemporaryFolder,
    Effect::TelnetHistory,   Effect::FormPasswordKey, Effect::NetworkNeighbourhood,
    Effect::BrowsingHistory, Effect::TypedAddresses,  Effect::ProtectedFormData,
    Effect::RunHistory,
};

TEST(ApplicableEffects, OnlyWhatTheSystemKeepsHasAnythingToActOn)
{
    TestProfile profile;
    const struct {
        const char* what;
        std::map<SpecialFolder, std::string> folders;
        bool registryAndCache;
        std::vector<Effect> applicable;
    } cases[] = {
        {"Linux: a temporary folder and the browsers' caches, no registry, no URL cache",
         {{SpecialFolder::Temporary, "/t"}, {SpecialFolder::InternetCache, "/c"}},
         false,
         {Effect::BrowserCache, Effect::TemporaryFolder}},
        {"Linux without any cache folder",
         {{SpecialFolder::Temporary, "/t"}},
         false,
         {Effect::TemporaryFolder}},
        {"history below the Windows folder alone counts",
         {{SpecialFolder::Windows, "/w"}},
         false,
         {Effect::BrowsingHistory}},
        {"a registry and URL cache, no folders",
         {},
         true,
         {Effect::Cookies, Effect::BrowserCache, Effect::TelnetHistory, Effect::FormPasswordKey,
          Effect::TypedAddresses, Effect::ProtectedFormData, Effect::RunHistory}},
    };
    for (const auto& c : cases) {
        SomeFolders folders(c.folders);
        platform::Services services = profile.services();
        services.specialFolders = &folders;
        // Without a registry or URL cache, only effects backed by an existing folder can apply;
        // the third case shows the Windows folder alone gives browsing history.
        if (!c.registryAndCache) {
            services.registry = nullptr;
            services.urlCache = nullptr;
        }
        const auto effects = makeProfileEffects(services);
        std::vector<Effect> applicable;
        for (const Effect effect : allEffects)
            if (effects->applies(effect))
                applicable.push_back(effect);
        EXPECT_EQ(applicable, c.applicable) << c.what;
    }

    // A Windows-style profile has every kind.
    const auto everything = makeProfileEffects(profile.services());
    for (const Effect effect : allEffects)
        EXPECT_TRUE(everything->applies(effect)) << static_cast<int>(effect);
}

} // namespace
} // namespace corvella::cleaner
