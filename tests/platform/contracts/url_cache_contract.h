/*
 * A typed test suite for UrlCache implementations, whose cache may also hold other programs'
 * entries. Every test address lives under the host contract.invalid, and ours() filters the full
 * listing down to those, so foreign entries never affect counts; TearDown removes whatever a test
 * left behind. The tests cover listing with entry types, replacement when an address is added
 * again, and what remove and removeEntries answer.
 */
#pragma once

#include "platform/url_cache.h"

#include <algorithm>
#include <gtest/gtest.h>

// What every URL cache does. A subject gives `UrlCache& cache()`; the cache may hold entries
// of others, so only the test's own addresses are looked at.

namespace corvella::platform::contracts {

// Entry type bits used by the tests; only the cookie bit is checked, by masking.
inline constexpr std::uint32_t normalEntry = 0x1;
inline constexpr std::uint32_t cookieEntry = 0x100000;

template <typename Subject> class UrlCacheContract : public ::testing::Test {
protected:
    UrlCache& cache() { return subject_.cache(); }

    // The test's own entries, in the cache's order.
    std::vector<UrlCacheEntry> ours()
    {
        std::vector<UrlCacheEntry> found;
        // Matching entries are moved out of the listing, which is not used again.
        for (auto& entry : cache().entries())
            if (entry.sourceUrl.find("contract.invalid") != std::string::npos)
                found.push_back(std::move(entry));
        return found;
    }
    // The cache outlives the test: its entries go with it.
    void TearDown() override
    {
        // gtest runs TearDown even after a failed assertion, so entries added before a failure are
        // still removed.
        for (const auto& entry : ours())
            cache().remove(entry.sourceUrl);
    }

    static std::string url(const char* path)
    {
        return std::string("http://contract.invalid/") + path;
    }

    Subject subject_;
};

TYPED_TEST_SUITE_P(UrlCacheContract);

TYPED_TEST_P(UrlCacheContract, EntriesAreListedWithTheirTypes)
{
    ASSERT_TRUE(this->cache().add({this->url("page"), normalEntry}));
    ASSERT_TRUE(this->cache().add({this->url("cookie"), cookieEntry}));

    auto entries = this->ours();
    // Sorted by address because ours() keeps the cache's order; "cookie" sorts before "page".
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.sourceUrl < b.sourceUrl; });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].sourceUrl, this->url("cookie"));
    EXPECT_NE(entries[0].entryType & cookieEntry, 0u);
    EXPECT_EQ(entries[1].sourceUrl, this->url("page"));
    EXPECT_EQ(entries[1].entryType & cookieEntry, 0u);
}

TYPED_TEST_P(UrlCacheContract, AddingTheSameAddressReplacesItsEntry)
{
    ASSERT_TRUE(this->cache().add({this->url("again"), normalEntry}));
    ASSERT_TRUE(this->cache().add({this->url("again"), normalEntry}));
    // Adding the same address twice leaves one entry, and removing it answers true.
    EXPECT_EQ(this->ours().size(), 1u);
    EXPECT_TRUE(this->cache().remove(this->url("again")));
}

TYPED_TEST_P(UrlCacheContract, RemovingAnswersWhetherAnyWent)
{
    for (const char* path : {"one", "two", "three"})
        ASSERT_TRUE(this->cache().add({this->url(path), normalEntry}));

    EXPECT_TRUE(this->cache().remove(this->url("one")));
    EXPECT_FALSE(this->cache().remove(this->url("one")));
    // True because at least one address went; the absent one does not make the answer false.
    EXPECT_TRUE(this->cache().removeEntries({this->url("two"), this->url("absent")}));
    // False only when no listed address was present.
    EXPECT_FALSE(this->cache().removeEntries({this->url("absent")}));

    const auto left = this->ours();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].sourceUrl, this->url("three"));
    EXPECT_TRUE(this->cache().remove(this->url("three")));
    EXPECT_TRUE(this->ours().empty());
}

REGISTER_TYPED_TEST_SUITE_P(UrlCacheContract, EntriesAreListedWithTheirTypes,
                            AddingTheSameAddressReplacesItsEntry, RemovingAnswersWhetherAnyWent);

} // namespace corvella::platform::contracts
