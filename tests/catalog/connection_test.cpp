// Connecting to the catalogue file and making new ones.
#include "catalog/catalogue_fixture.h"
#include "catalog/prepared_statement.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace corvella::catalog::testing {
namespace {

namespace fs = std::filesystem;

// Sorted, because std::filesystem leaves directory iteration order unspecified; the expected lists
// can then be compared directly.
std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The extra files cover three cases: a catalogue keyed with an empty password, a correctly keyed
// catalogue without the tovik table, and a plain text file that holds a statement.
TEST_F(CatalogTest, ConnectRefusesAnythingButACatalogueWithItsPassword)
{
    ASSERT_TRUE(createMenuFile(folder.file("open"), ""));
    ASSERT_TRUE(createMenuFile(folder.file("renamed"), password));
    {
        Connection other;
        ASSERT_TRUE(other.connect(folder.file("renamed"), password));
        // After the rename the file still opens with the right key but no longer has tovik, and
        // the case list expects connect to refuse it. The braces end other and its recordset
        // before the cases run.
        ASSERT_TRUE(Recordset(other).open({"alter table tovik rename to other", {}}));
    }
    // A text file that merely contains a statement on tovik must not pass for a catalogue,
    // whichever password is given.
    folder.write("text", "Select * From [tovik]\n");

    struct Case {
        std::string path;
        std::string password;
        bool connects;
    };
    const std::vector<Case> cases = {
        {file, password, true},
        {folder.file("open"), "", true},
        {file, "wrong", false},
        {file, "", false},
        {folder.file("open"), password, false},
        {folder.file("missing"), password, false},
        {folder.file("text"), password, false},
        {folder.file("text"), "", false},
        {folder.file("renamed"), password, false},
        {folder.path().string(), password, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " with '" + c.password + "'");
        // Reconnecting to the good file before each case means isOpen afterwards shows that a
        // failed connect leaves the connection closed rather than still on the earlier file.
        ASSERT_TRUE(connection.connect(file, password));
        EXPECT_EQ(connection.connect(c.path, c.password), c.connects);
        EXPECT_EQ(connection.isOpen(), c.connects);
    }
    // Failed connects must leave nothing behind: the missing path is not created, and the listing
    // shows no extra files next to the four expected.
    EXPECT_FALSE(fs::exists(folder.file("missing")));
    EXPECT_EQ(filesIn(folder.path()),
              (std::vector<std::string>{"menu", "open", "renamed", "text"}));
}

TEST_F(CatalogTest, TheFileIsEncryptedWithThePassword)
{
    // Closed first so that everything written is in the file. The bytes must not hold the SQLite
    // header text, the initial entry name "Debian" or the table name, so the pages are not
    // readable without the key.
    connection.close();
    const std::string bytes = corvella::testing::readFile(file);
    EXPECT_EQ(bytes.find("SQLite format"), std::string::npos);
    EXPECT_EQ(bytes.find("Debian"), std::string::npos);
    EXPECT_EQ(bytes.find("tovik"), std::string::npos);
}

TEST_F(CatalogTest, CreateNeverReplacesAFileAndLeavesNothingHalfWritten)
{
    const std::string before = corvella::testing::readFile(file);
    connection.close();
    // The file is already there, so create must refuse it; the unchanged bytes show nothing was
    // written over it.
    EXPECT_FALSE(createMenuFile(file, password, {program("c", "replacement")}));
    EXPECT_EQ(corvella::testing::readFile(file), before);
    // A path whose folder does not exist must fail, and the listing confirms no partial file was
    // left.
    EXPECT_FALSE(createMenuFile(folder.file("no folder/menu"), password));
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"menu"});
}

TEST_F(CatalogTest, MenuFileEntriesComeBackAsWritten)
{
    // stored() reads through its own connection, so this compares the table on disk with the rows
    // the fixture wrote.
    EXPECT_EQ(stored(), initialEntries());
    const MenuEntry website{websiteCategory, "Qt", std::nullopt, "", "https://doc.qt.io/"};
    ASSERT_TRUE(addMenuEntry(file, password, website));
    EXPECT_EQ(stored().back(), website);

    // A wrong password must neither add nor read. The count confirms that only the first add
    // reached the file.
    EXPECT_FALSE(addMenuEntry(file, "wrong", website));
    EXPECT_FALSE(readMenuEntries(file, "wrong").has_value());
    EXPECT_EQ(stored().size(), initialEntries().size() + 1);
}

// Another program holding the file's write lock: statements wait for it a bounded time, then
// fail with the store's own text.
TEST_F(CatalogTest, AWriterElsewhereIsWaitedForABoundedTime)
{
    Connection other;
    ASSERT_TRUE(other.connect(file, password));
    // other now holds the write lock and has an uncommitted row, so the fixture's insert below has
    // to wait for it.
    ASSERT_TRUE(execute(other.handle(), "BEGIN EXCLUSIVE"));
    ASSERT_TRUE(execute(other.handle(), "insert into tovik (名称) values ('from elsewhere')"));
    // The thread commits after 300 ms. The insert succeeds only if the wait allowed by
    // lockWaitMilliseconds covers that delay.
    std::thread writer([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        execute(other.handle(), "COMMIT");
    });
    EXPECT_TRUE(recordset.open(programInsert("常用工具", "mine", "p", "i")));
    // Joined before reading, so the commit is finished and both rows are counted exactly once.
    writer.join();
    const auto names = column(nameSearch(""));
    EXPECT_EQ(std::count(names.begin(), names.end(), "from elsewhere"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "mine"), 1);

    // This time the lock is never released during the call, so the open must give up.
    ASSERT_TRUE(execute(other.handle(), "BEGIN EXCLUSIVE"));
    const auto start = std::chrono::steady_clock::now();
    const auto opened = recordset.open(nameLookup("mine"));
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(opened);
    // The open must have waited at least lockWaitMilliseconds less 100 ms before failing, not
    // returned at once.
    EXPECT_GE(waited, std::chrono::milliseconds(lockWaitMilliseconds - 100));
    EXPECT_EQ(opened.failure().providerText, "database is locked");
    // Releases the lock so that the fixture's connection and teardown are not blocked.
    execute(other.handle(), "ROLLBACK");
}

} // namespace
} // namespace corvella::catalog::testing
