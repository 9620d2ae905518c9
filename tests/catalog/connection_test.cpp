// Connecting to the catalogue file and making new ones.
#include "catalog_fixture.h"

#include <algorithm>
#include <filesystem>

namespace corvella::catalog::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(CatalogTest, ConnectRefusesAnythingButACatalogueWithItsPassword)
{
    ASSERT_TRUE(createMenuFile(folder.file("open"), ""));
    ASSERT_TRUE(createMenuFile(folder.file("renamed"), password));
    {
        Connection other;
        ASSERT_TRUE(other.connect(folder.file("renamed"), password));
        ASSERT_TRUE(Recordset(other, prompter).open({"alter table tovik rename to other", {}}));
    }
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
        ASSERT_TRUE(connection.connect(file, password));
        EXPECT_EQ(connection.connect(c.path, c.password), c.connects);
        EXPECT_EQ(connection.isOpen(), c.connects);
    }
    EXPECT_FALSE(fs::exists(folder.file("missing")));
    EXPECT_EQ(filesIn(folder.path()),
              (std::vector<std::string>{"menu", "open", "renamed", "text"}));
}

TEST_F(CatalogTest, TheFileIsEncryptedWithThePassword)
{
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
    EXPECT_FALSE(createMenuFile(file, password, {program("c", "replacement")}));
    EXPECT_EQ(corvella::testing::readFile(file), before);
    EXPECT_FALSE(createMenuFile(folder.file("no folder/menu"), password));
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"menu"});
}

TEST_F(CatalogTest, MenuFileEntriesComeBackAsWritten)
{
    EXPECT_EQ(stored(), initialEntries());
    const MenuEntry website{websiteCategory, "Qt", std::nullopt, "", "https://doc.qt.io/"};
    ASSERT_TRUE(addMenuEntry(file, password, website));
    EXPECT_EQ(stored().back(), website);

    EXPECT_FALSE(addMenuEntry(file, "wrong", website));
    EXPECT_FALSE(readMenuEntries(file, "wrong").has_value());
    EXPECT_EQ(stored().size(), initialEntries().size() + 1);
}

} // namespace
} // namespace corvella::catalog::testing
