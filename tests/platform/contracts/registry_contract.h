/*
 * A typed test suite for Registry implementations, working only inside a key the subject owns
 * below the current user's hive. Keys are addressed by joining top() and a relative path with a
 * backslash. The tests check that setting a value creates missing keys, that key and value names
 * match regardless of case while listings keep the case first written, what each delete answers,
 * that deleting a tree spares its siblings, that access lists read back unchanged, and that steps
 * of a batch see one another.
 */
#pragma once

#include "platform/registry.h"

#include <algorithm>
#include <gtest/gtest.h>

// What every registry does, whatever keeps it. A subject gives `Registry& registry()` and
// `std::string top()`, a key of the test's own below the current user's hive that it removes
// afterwards.

namespace corvella::platform::contracts {

template <typename Subject> class RegistryContract : public ::testing::Test {
protected:
    Registry& registry() { return subject_.registry(); }
    // For example key("A\\B") gives top() followed by "\\A\\B".
    std::string key(const std::string& below) { return subject_.top() + "\\" + below; }

    // False when the listing is absent, so a missing key never counts as holding a name.
    static bool holds(const std::optional<std::vector<std::string>>& names, const std::string& name)
    {
        return names && std::find(names->begin(), names->end(), name) != names->end();
    }

    Subject subject_;
};

TYPED_TEST_SUITE_P(RegistryContract);

TYPED_TEST_P(RegistryContract, ValuesMakeTheirKeysAndNamesIgnoreCase)
{
    auto& registry = this->registry();
    ASSERT_TRUE(registry.setValue(Hive::CurrentUser, this->key("Typed\\Inner"), "url1", "a"));
    ASSERT_TRUE(registry.setValue(Hive::CurrentUser, this->key("Typed\\Inner"), "url2", "b"));

    // Asked as "TYPED" but listed as "Inner": lookup ignores case while names come back as
    // written.
    const auto subkeys = registry.subkeyNames(Hive::CurrentUser, this->key("TYPED"));
    EXPECT_EQ(subkeys, std::vector<std::string>{"Inner"});
    const auto values = registry.valueNames(Hive::CurrentUser, this->key("typed\\inner"));
    ASSERT_TRUE(values);
    EXPECT_TRUE(this->holds(values, "url1"));
    EXPECT_TRUE(this->holds(values, "url2"));
    EXPECT_EQ(values->size(), 2u);

    // An absent key gives an empty optional, not an empty list.
    EXPECT_FALSE(registry.subkeyNames(Hive::CurrentUser, this->key("Missing")));
    EXPECT_FALSE(registry.valueNames(Hive::CurrentUser, this->key("Missing")));
}

TYPED_TEST_P(RegistryContract, DeletingAnswersWhetherSomethingWent)
{
    auto& registry = this->registry();
    ASSERT_TRUE(registry.setValue(Hive::CurrentUser, this->key("Run"), "a", "notepad"));
    ASSERT_TRUE(registry.setValue(Hive::CurrentUser, this->key("Run"), "b", "calc"));

    EXPECT_TRUE(registry.deleteValue(Hive::CurrentUser, this->key("Run"), "A"));
    // The value already went under the name "A", so the second delete finds nothing and answers
    // false.
    EXPECT_FALSE(registry.deleteValue(Hive::CurrentUser, this->key("Run"), "a"));
    EXPECT_FALSE(registry.deleteValue(Hive::CurrentUser, this->key("Missing"), "b"));
    EXPECT_EQ(registry.valueNames(Hive::CurrentUser, this->key("Run")),
              std::vector<std::string>{"b"});
}

TYPED_TEST_P(RegistryContract, DeletingATreeTakesEverythingBelowAndLeavesItsSiblings)
{
    auto& registry = this->registry();
    ASSERT_TRUE(registry.setValue(Hive::CurrentUser, this->key("Doomed"), "top", "1"));
    ASSERT_TRUE(registry.setValue(Hive::CurrentUser, this->key("Doomed\\A\\B"), "deep", "2"));
    // An empty value name is accepted as a value like any other.
    ASSERT_TRUE(registry.setValue(Hive::CurrentUser, this->key("Doomed\\C"), "", "3"));
    ASSERT_TRUE(registry.setValue(Hive::CurrentUser, this->key("Kept"), "stays", "4"));

    EXPECT_TRUE(registry.deleteTree(Hive::CurrentUser, this->key("doomed")));

    EXPECT_FALSE(registry.subkeyNames(Hive::CurrentUser, this->key("Doomed")));
    EXPECT_FALSE(registry.valueNames(Hive::CurrentUser, this->key("Doomed\\A\\B")));
    EXPECT_EQ(registry.valueNames(Hive::CurrentUser, this->key("Kept")),
              std::vector<std::string>{"stays"});
    // Only "Kept" remains below top, so the tree took its own key along with everything below it
    // and no sibling.
    EXPECT_EQ(registry.subkeyNames(Hive::CurrentUser, this->subject_.top()),
              std::vector<std::string>{"Kept"});
    // Deleting a tree that is already gone answers false.
    EXPECT_FALSE(registry.deleteTree(Hive::CurrentUser, this->key("Doomed")));
}

TYPED_TEST_P(RegistryContract, AccessListsAreKeptAsWritten)
{
    auto& registry = this->registry();
    ASSERT_TRUE(registry.setValue(Hive::CurrentUser, this->key("Guarded"), "v", "x"));
    // Everyone keeps full access, so that the test can still remove the key.
    const AccessList list{{"S-1-1-0", 0x3, 0xF003F}, {"S-1-5-18", 0x0, 0x20019}};
    EXPECT_TRUE(registry.setAccessList(Hive::CurrentUser, this->key("Guarded"), list));
    // The list read back must compare equal to the one set.
    EXPECT_EQ(registry.accessList(Hive::CurrentUser, this->key("Guarded")), list);

    EXPECT_FALSE(registry.accessList(Hive::CurrentUser, this->key("Missing")));
    // Setting an access list on an absent key fails and, as the next check shows, does not create
    // the key.
    EXPECT_FALSE(registry.setAccessList(Hive::CurrentUser, this->key("Missing"), list));
    EXPECT_FALSE(registry.subkeyNames(Hive::CurrentUser, this->key("Missing")));
}

TYPED_TEST_P(RegistryContract, EachStepOfABatchSeesTheOnesBefore)
{
    std::optional<std::vector<std::string>> seen;
    this->registry().batch([&](Registry& registry) {
        registry.setValue(Hive::CurrentUser, this->key("Batch\\Sub"), "v", "1");
        // Read inside the batch right after the set, so "Sub" appearing proves the earlier step
        // already took effect for later ones.
        seen = registry.subkeyNames(Hive::CurrentUser, this->key("Batch"));
        registry.deleteTree(Hive::CurrentUser, this->key("Batch\\Sub"));
    });
    EXPECT_EQ(seen, std::vector<std::string>{"Sub"});
    // An empty list rather than an empty optional: deleting "Batch\\Sub" left its parent key in
    // place.
    EXPECT_EQ(this->registry().subkeyNames(Hive::CurrentUser, this->key("Batch")),
              std::vector<std::string>{});
}

REGISTER_TYPED_TEST_SUITE_P(RegistryContract, ValuesMakeTheirKeysAndNamesIgnoreCase,
                            DeletingAnswersWhetherSomethingWent,
                            DeletingATreeTakesEverythingBelowAndLeavesItsSiblings,
                            AccessListsAreKeptAsWritten, EachStepOfABatchSeesTheOnesBefore);

} // namespace corvella::platform::contracts
