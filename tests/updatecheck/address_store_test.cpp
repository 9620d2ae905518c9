// The address store: the SQLCipher file through which the updater learns the manifest URL.
#include "support/host_files.h"
#include "support/temp_folder.h"
#include "updatecheck/address_store.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace corvella::updatecheck {
namespace {

namespace fs = std::filesystem;
using corvella::testing::readFile;

// Password that every store in these tests is built and read with, unless a test passes another.
constexpr const char* password = "store-password";

// Deleter that lets unique_ptr close the connection with sqlite3_close_v2 on every way out of a
// helper, including a failed ASSERT that returns early.
struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

// Opens or creates the file and keys it with sqlite3_key, so the SQL the tests run directly goes
// through the same SQLCipher encryption the store's own functions use.
Database openRaw(const std::string& file, const std::string& key)
{
    sqlite3* handle = nullptr;
    sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(handle);
    EXPECT_EQ(sqlite3_key(db.get(), key.data(), static_cast<int>(key.size())), SQLITE_OK);
    return db;
}

// Builds a store the way no program of ours would, to show how the reader copes with it.
void build(const std::string& file, const std::string& sql, const std::string& key = password)
{
    const Database db = openRaw(file, key);
    // Runs all statements in sql at once; a failed ASSERT here returns from this helper only, so
    // the calling test goes on with whatever was built.
    ASSERT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
}

// Reads the `更新地址` value of the second row in rowid order, so a test can see that storeManifestUrl
// left every row but the first alone; it expects such a row to exist.
std::string secondRecord(const std::string& file)
{
    const Database db = openRaw(file, password);
    sqlite3_stmt* handle = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT `更新地址` FROM `address` ORDER BY rowid LIMIT 1 OFFSET 1",
                       -1, &handle, nullptr);
    // Declared after db, so the statement is finalized before the connection closes when both
    // leave scope.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> select(handle, sqlite3_finalize);
    EXPECT_EQ(sqlite3_step(select.get()), SQLITE_ROW);
    return reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
}

class AddressStoreTest : public ::testing::Test {
protected:
    corvella::testing::TempFolder folder;
    // Each test gets its own temporary folder, and the store file inside it does not exist until a
    // test creates it.
    std::string store = folder.file("address.dll");
};

TEST_F(AddressStoreTest, CreatedStoreReadsBackAndTakesANewUrl)
{
    ASSERT_TRUE(createAddressStore(store, password, "http://a.example/soft/vexo.xml"));
    EXPECT_EQ(std::get<std::string>(readManifestUrl(store, password)),
              "http://a.example/soft/vexo.xml");
    // Owner-only where files have modes; Windows' files have none to check.
    if (corvella::testing::filesHavePosixModesAndLinks()) {
        // Masking with perms::all drops sticky and set-id bits, so only the nine permission bits
        // must equal owner read and write.
        EXPECT_EQ(fs::status(store).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }

    // The URL holds a single quote, double quotes and the backticked column name, and the test
    // expects it back byte for byte.
    const std::string quoting = "http://b.example/soft/vexo.xml?it's=\"`更新地址`\"";
    ASSERT_TRUE(storeManifestUrl(store, password, quoting));
    EXPECT_EQ(std::get<std::string>(readManifestUrl(store, password)), quoting);

    const std::string before = readFile(store);
    // A second create on an existing store must fail, and the byte compare that follows shows it
    // did not touch the file either.
    EXPECT_FALSE(createAddressStore(store, password, "http://c.example/"));
    EXPECT_EQ(readFile(store), before);
    // A missing parent folder is not created: the count that follows shows the temporary folder
    // still holds the one store and nothing else.
    EXPECT_FALSE(createAddressStore(folder.file("no/such/folder/address.dll"), password, "u"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST_F(AddressStoreTest, StoreWritesTheFirstRecordOnly)
{
    // Two rows plus an extra `id` column: storeManifestUrl must overwrite the first row's value
    // and leave 'second' in place.
    build(store, "CREATE TABLE `address` (`id` INTEGER, `更新地址` TEXT);"
                 "INSERT INTO `address` VALUES (1, 'first'), (2, 'second');");
    ASSERT_TRUE(storeManifestUrl(store, password, "http://new.example/"));
    EXPECT_EQ(std::get<std::string>(readManifestUrl(store, password)), "http://new.example/");
    EXPECT_EQ(secondRecord(store), "second");
}

TEST_F(AddressStoreTest, AnotherPasswordOpensNothing)
{
    // Store made under another password: reading with the suite's password must fail as
    // CannotOpen, and a store attempt must fail without changing a byte.
    ASSERT_TRUE(createAddressStore(store, "another password", "http://a.example/"));
    const std::string before = readFile(store);
    EXPECT_EQ(std::get<AddressFailure>(readManifestUrl(store, password)),
              AddressFailure::CannotOpen);
    EXPECT_FALSE(storeManifestUrl(store, password, "http://new.example/"));
    EXPECT_EQ(readFile(store), before);
}

TEST_F(AddressStoreTest, ReadNamesTheCauseAndStoreChangesNothingItCannotWrite)
{
    const std::string schema = "CREATE TABLE `address` (`更新地址` TEXT);";
    // Each case gives the file's content, the failure readManifestUrl must report, and whether
    // storeManifestUrl can still write: here it can only where a row with the `更新地址` column
    // exists, whatever that row holds.
    struct Case {
        const char* name;
        std::optional<std::string> sql; // nothing: the file holds `text`, if any
        std::string text;
        AddressFailure failure;
        bool storable;
    };
    const Case cases[] = {
        {"missing file", std::nullopt, "", AddressFailure::CannotOpen, false},
        {"text file", std::nullopt, "http://a.example/\n", AddressFailure::CannotOpen, false},
        {"no table", "CREATE TABLE `other` (`更新地址` TEXT); INSERT INTO `other` VALUES ('u');",
         "", AddressFailure::CannotOpen, false},
        {"no field", "CREATE TABLE `address` (`地址` TEXT); INSERT INTO `address` VALUES ('u');",
         "", AddressFailure::NoSuchField, false},
        {"no record", schema, "", AddressFailure::NotText, false},
        {"null", schema + "INSERT INTO `address` VALUES (NULL);", "", AddressFailure::NotText,
         true},
        {"integer", "CREATE TABLE `address` (`更新地址`); INSERT INTO `address` VALUES (42);", "",
         AddressFailure::NotText, true},
        {"blob", "CREATE TABLE `address` (`更新地址`); INSERT INTO `address` VALUES (X'00');", "",
         AddressFailure::NotText, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no file, since build would otherwise run its SQL on the previous
        // case's database.
        fs::remove(store);
        if (c.sql)
            build(store, *c.sql);
        else if (!c.text.empty())
            folder.write("address.dll", c.text);
        // For the missing-file case existed is false, and the check after the store call shows a
        // failed store does not create the file.
        const bool existed = fs::exists(store);
        const std::string before = existed ? readFile(store) : "";

        const auto read = readManifestUrl(store, password);
        ASSERT_TRUE(std::holds_alternative<AddressFailure>(read));
        EXPECT_EQ(std::get<AddressFailure>(read), c.failure);

        // The store call follows a failed read, so it must not rely on the read; when it cannot
        // write the file keeps its bytes, and when it can, a new read returns the URL instead of
        // the failure.
        EXPECT_EQ(storeManifestUrl(store, password, "http://new.example/"), c.storable);
        EXPECT_EQ(fs::exists(store), existed);
        if (c.storable) {
            EXPECT_EQ(std::get<std::string>(readManifestUrl(store, password)),
                      "http://new.example/");
        } else if (existed) {
            EXPECT_EQ(readFile(store), before);
        }
    }
}

} // namespace
} // namespace corvella::updatecheck
