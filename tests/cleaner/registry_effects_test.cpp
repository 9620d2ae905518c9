/*
 * Runs single effects from makeProfileEffects against the file-backed registry of a TestProfile.
 * Each test checks which keys and values remain and the exact order of the changes made. A
 * RecordingRegistry sits between the effects and that registry and logs deletions, access-list
 * writes and batch boundaries. The fixture's put and exists helpers use the underlying registry
 * directly, so setup and checks stay out of the log. Cases cover telnet history values, whole
 * history keys, and protected form data, whose access lists are opened before deletion and
 * restored for the user key.
 */
#include "cleaner/cleaning_effects.h"
#include "test_profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvella::cleaner {
namespace {

using platform::AccessList;
using platform::Hive;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Optional;

// Passes every request on and writes down the changes, in order.
class RecordingRegistry final : public platform::Registry {
public:
    // Holds a reference, so the wrapped registry must outlive the recorder.
    explicit RecordingRegistry(platform::Registry& inner) : inner_(inner) {}

    // Writes are passed on without a log entry, so the log shows only removals, access changes and
    // batch markers.
    bool setValue(Hive hive, const std::string& key, const std::string& name,
                  const std::string& data) override
    {
        return inner_.setValue(hive, key, name, data);
    }
    bool deleteValue(Hive hive, const std::string& key, const std::string& name) override
    {
        changes.push_back("delete value " + name);
        return inner_.deleteValue(hive, key, name);
    }
    bool deleteTree(Hive hive, const std::string& key) override
    {
        changes.push_back("delete tree " + key);
        return inner_.deleteTree(hive, key);
    }
    std::optional<std::vector<std::string>> subkeyNames(Hive hive, const std::string& key) override
    {
        return inner_.subkeyNames(hive, key);
    }
    std::optional<std::vector<std::string>> valueNames(Hive hive, const std::string& key) override
    {
        return inner_.valueNames(hive, key);
    }
    std::optional<AccessList> accessList(Hive hive, const std::string& key) override
    {
        return inner_.accessList(hive, key);
    }
    bool setAccessList(Hive hive, const std::string& key, const AccessList& list) override
    {
        changes.push_back("set access " + key);
        return inner_.setAccessList(hive, key, list);
    }
    // Runs the steps against this recorder instead of the inner registry's batch, so each change
    // inside is logged between the two markers.
    void batch(const std::function<void(platform::Registry&)>& steps) override
    {
        changes.push_back("batch");
        steps(*this);
        changes.push_back("batch done");
    }

    // Public so tests can read the log and clear it between cases.
    std::vector<std::string> changes;

private:
    platform::Registry& inner_;
};

class RegistryEffects : public ::testing::Test {
protected:
    // Builds fresh services on each call and swaps only the registry for the recorder; every other
    // service still works on the profile.
    void carryOut(Effect effect)
    {
        auto services = profile.services();
        services.registry = &recording;
        makeProfileEffects(services)->carryOut(effect);
    }

    // Goes straight to the profile's registry, so setup never appears in the log. A failed
    // assertion ends only this helper.
    void put(const std::string& key, const std::string& name = "value")
    {
        ASSERT_TRUE(profile.registry.setValue(Hive::CurrentUser, key, name, "data"));
    }

    // A key counts as present when its subkeys can be listed, whether or not it holds values.
    bool exists(const std::string& key, Hive hive = Hive::CurrentUser)
    {
        return profile.registry.subkeyNames(hive, key).has_value();
    }

    TestProfile profile;
    // Declared after profile so it wraps a registry that is already constructed.
    RecordingRegistry recording{profile.registry};
};

TEST_F(RegistryEffects, TelnetHistoryGoesValueByValueInItsOrderAndOtherValuesStay)
{
    const std::string telnet = "Software\\Microsoft\\Telnet";
    std::vector<std::string> history;
    // Builds Machine1, Service1, TermType1 up to TermType8, which is 24 names. The three Last
    // names follow, for 27 history values.
    for (int i = 1; i <= 8; ++i)
        for (const char* kind : {"Machine", "Service", "TermType"})
            history.push_back(kind + std::to_string(i));
    for (const char* last : {"LastMachine", "LastService", "LastTermType"})
        history.push_back(last);
    for (const auto& name : history)
        put(telnet, name);
    // Machine9 lies past the eighth slot and Other is no history name, so both must survive.
    put(telnet, "Machine9");
    put(telnet, "Other");

    carryOut(Effect::TelnetHistory);

    // The history values are deleted one by one, in the order they were built, inside a single
    // batch and with no tree deletion.
    std::vector<std::string> deletions{"batch"};
    for (const auto& name : history)
        deletions.push_back("delete value " + name);
    deletions.push_back("batch done");
    EXPECT_THAT(recording.changes, ElementsAreArray(deletions));
    EXPECT_THAT(profile.registry.valueNames(Hive::CurrentUser, telnet),
                Optional(ElementsAre("Machine9", "Other")));
}

TEST_F(RegistryEffects, TelnetHistoryWithNothingStoredChangesNothing)
{
    carryOut(Effect::TelnetHistory);
    // With nothing stored, no key is made and the registry file is never written to disk.
    EXPECT_FALSE(exists("Software\\Microsoft\\Telnet"));
    EXPECT_FALSE(std::filesystem::exists(profile.registry.path()));
}

TEST_F(RegistryEffects, HistoryKeysGoWithEverythingBelowThemAndTheirNeighboursStay)
{
    const struct {
        Effect effect;
        std::string key;
    } cases[] = {
        {Effect::FormPasswordKey, "Software\\Microsoft\\Internet Explorer\\IntelliForms"},
        {Effect::TypedAddresses, "Software\\Microsoft\\Internet Explorer\\TypedURLs"},
        {Effect::RunHistory, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        put(c.key, "url1");
        put(c.key + "\\Storage1\\deeper");
        // A sibling whose name begins with the key's name must stay.
        put(c.key + "Extra");
        // For TypedURLs the parent is Software\Microsoft\Internet Explorer, and Neighbour sits
        // beside the key.
        const auto parent = c.key.substr(0, c.key.rfind('\\'));
        put(parent + "\\Neighbour");

        carryOut(c.effect);

        EXPECT_FALSE(exists(c.key));
        EXPECT_FALSE(exists(c.key + "\\Storage1"));
        EXPECT_TRUE(exists(c.key + "Extra"));
        EXPECT_TRUE(exists(parent + "\\Neighbour"));
    }
}

TEST_F(RegistryEffects, ProtectedFormDataIsOpenedUpDeletedAndTheUserKeysListPutBack)
{
    const std::string userSid = "S-1-5-21-1004336348-1177238915-682003330-1001";
    const std::string user = "Software\\Microsoft\\Protected Storage System Provider\\" + userSid;
    const std::string data = user + "\\Data";
    const std::string forms = data + "\\e161255a-37c3-11d2-bcaa-00c04fd929db";
    // The user key's own list, which must be back unchanged once the effect has run.
    const AccessList userList{{"S-1-5-32-544", 3, 0x20019}};
    const AccessList otherList{{userSid, 0, 0x20019}};
    put(forms);
    put(forms + "\\a\\b");
    put(forms + "\\c");
    put(data + "\\Other");
    profile.registry.setAccessList(Hive::CurrentUser, user, userList);
    // Data's list is replaced by the effect and stays replaced, unlike the user key's list.
    profile.registry.setAccessList(Hive::CurrentUser, data, {{"S-1-1-0", 0, 1}});
    profile.registry.setAccessList(Hive::CurrentUser, data + "\\Other", otherList);

    carryOut(Effect::ProtectedFormData);

    // Access is set top down: user, Data, the forms key, then each subkey depth first. A single
    // tree deletion follows, and the last entry puts the user key's list back.
    EXPECT_THAT(recording.changes,
                ElementsAre("batch", "set access " + user, "set access " + data,
                            "set access " + forms, "set access " + forms + "\\a",
                            "set access " + forms + "\\a\\b", "set access " + forms + "\\c",
                            "delete tree " + forms, "set access " + user, "batch done"));
    // Data is checked because the forms key below it is gone.
    const AccessList opened{{userSid, 0x3, 0xF003F}, {"S-1-5-18", 0x3, 0xF003F}};
    EXPECT_THAT(profile.registry.accessList(Hive::CurrentUser, user), Optional(userList));
    EXPECT_THAT(profile.registry.accessList(Hive::CurrentUser, data), Optional(opened));
    // Other was not on the way to the forms key, so its list stays untouched.
    EXPECT_THAT(profile.registry.accessList(Hive::CurrentUser, data + "\\Other"),
                Optional(otherList));
    EXPECT_FALSE(exists(forms));
}

TEST_F(RegistryEffects, ProtectedFormDataElsewhereFollowsTheSystemAndTheUser)
{
    const std::string provider = "Software\\Microsoft\\Protected Storage System Provider";
    const std::string formsName = "Data\\e161255a-37c3-11d2-bcaa-00c04fd929db";
    // tester is the profile's user name; on a system without access lists it takes the place of
    // the SID in the machine-hive key.
    const std::string formsKey = provider + "\\tester\\" + formsName;
    const struct {
        const char* what;
        bool nt;
        bool knownSid;
        std::vector<std::string> changes;
    } cases[] = {
        {"without the user's SID nothing changes", true, false, {}},
        {"a system without access lists: the machine's key under the user name",
         false,
         true,
         {"delete tree " + formsKey}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture lives across cases, so the log is cleared and the key planted again each
        // time.
        recording.changes.clear();
        ASSERT_TRUE(profile.registry.setValue(Hive::LocalMachine, formsKey, "v", "d"));
        profile.identity.nt = c.nt;
        // Either FixedUserIdentity's default SID or no SID at all.
        profile.identity.sid =
            c.knownSid ? platform::testing::FixedUserIdentity().sid : std::nullopt;

        carryOut(Effect::ProtectedFormData);

        EXPECT_THAT(recording.changes, ElementsAreArray(c.changes));
        // The key is gone exactly when a deletion was logged.
        EXPECT_EQ(exists(formsKey, Hive::LocalMachine), c.changes.empty());
    }
}

} // namespace
} // namespace corvella::cleaner
