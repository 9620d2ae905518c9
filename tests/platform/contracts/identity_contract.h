/*
 * A typed test suite that checks a subject's UserIdentity and SpecialFolders: the user's SID has a
 * nonzero authority and at least one subauthority and is the same on every call, the name matches
 * what the subject expects, and every folder any listed role locates is an absolute path to an
 * existing directory.
 */
#pragma once

#include "platform/special_folders.h"
#include "platform/user_identity.h"

#include <filesystem>
#include <gtest/gtest.h>

// What the user's identity and folders look like on every system. A subject gives
// `UserIdentity& identity()`, `SpecialFolders& folders()` and `std::string expectedUserName()`.

namespace corvella::platform::contracts {

template <typename Subject> class IdentityContract : public ::testing::Test {
protected:
    Subject subject_;
};

TYPED_TEST_SUITE_P(IdentityContract);

TYPED_TEST_P(IdentityContract, TheUserHasASidAndAName)
{
    auto& identity = this->subject_.identity();
    const auto sid = identity.userSid();
    ASSERT_TRUE(sid);
    EXPECT_NE(sid->authority, 0u);
    EXPECT_FALSE(sid->subauthorities.empty());
    // A second call must give a value equal to the first.
    EXPECT_EQ(identity.userSid(), sid) << "the same user every time";
    EXPECT_EQ(identity.userName(), this->subject_.expectedUserName());
    EXPECT_TRUE(identity.ntFamily());
}

TYPED_TEST_P(IdentityContract, EveryFolderFoundIsAnExistingFolder)
{
    auto& folders = this->subject_.folders();
    // Temporary must yield at least one folder; other roles may yield none, and then the loop
    // checks nothing for them.
    EXPECT_FALSE(folders.locate(SpecialFolder::Temporary).empty());
    for (const auto role :
         {SpecialFolder::Cookies, SpecialFolder::InternetCache, SpecialFolder::NetworkNeighbourhood,
          SpecialFolder::History, SpecialFolder::Temporary, SpecialFolder::Windows})
        for (const auto& found : folders.locate(role)) {
            EXPECT_TRUE(std::filesystem::path(found.path).is_absolute()) << found.path;
            EXPECT_TRUE(std::filesystem::is_directory(found.path)) << found.path;
        }
}

REGISTER_TYPED_TEST_SUITE_P(IdentityContract, TheUserHasASidAndAName,
                            EveryFolderFoundIsAnExistingFolder);

} // namespace corvella::platform::contracts
