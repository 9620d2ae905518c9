/*
 * Test helpers for catalogue files. RunFolder builds a menu file at menuPath() and fills it
 * through Catalog, adding each entry as a program or a website depending on whether it has an
 * address. rows() reads the table back as category|name|path|icon|address strings. CatalogTest
 * creates its file from initialEntries() in SetUp and connects to it; column() runs a statement
 * and gathers one field from every row, and stored() reads the whole file back.
 */
#include "catalog/catalogue_fixture.h"

#include <stdexcept>

namespace corvella::testing {

RunFolder::RunFolder(const std::vector<Entry>& entries)
{
    // A failure throws, so a RunFolder is never left with fewer entries than it was given.
    if (!catalog::createMenuFile(menuPath(), password))
        throw std::runtime_error("cannot create the test catalogue");
    catalog::Connection connection;
    connection.connect(menuPath(), password);
    catalog::Recordset recordset(connection);
    catalog::Catalog catalog(recordset);
    for (const auto& e : entries) {
        const catalog::Entry entry{e.category, e.name, e.path, e.iconPath, e.address};
        // An empty address means a program entry; any other address adds a website.
        if (!(e.address.empty() ? catalog.addProgram(entry) : catalog.addWebsite(entry)))
            throw std::runtime_error("cannot add a test entry");
    }
}

std::vector<std::string> RunFolder::rows() const
{
    catalog::Connection connection;
    connection.connect(menuPath(), password);
    catalog::Recordset recordset(connection);
    recordset.openTable(catalog::tableName);
    std::vector<std::string> result;
    recordset.moveFirst();
    // Reads by count from the first record, calling moveNext after each one, rather than testing
    // for an end; an empty table gives no rows.
    for (int i = recordset.recordCount(); i > 0; --i) {
        std::string row = recordset.readField(catalog::column::category);
        for (const char* column : {catalog::column::name, catalog::column::path,
                                   catalog::column::iconPath, catalog::column::address}) {
            row += '|';
            row += recordset.readField(column);
        }
        result.push_back(row);
        recordset.moveNext();
    }
    return result;
}

} // namespace corvella::testing

namespace corvella::catalog::testing {

MenuEntry program(const std::string& category, const std::string& name, const std::string& path,
                  const std::string& icon)
{
    return {category, name, path, icon, std::nullopt};
}

std::vector<MenuEntry> CatalogTest::initialEntries() const
{
    // Names and categories in several scripts check that non-ASCII text survives the store; the
    // website entry has no path.
    return {
        program("常用工具", "终端", "xterm"),
        program("常用工具", "Editor", "xedit"),
        program("办公学习", "Äpfel zählen", "apples"),
        program("Tools", "Σοφία", "sophia"),
        {websiteCategory, "Debian", std::nullopt, "globe.svg", "https://www.debian.org/"},
    };
}

void CatalogTest::SetUp()
{
    ASSERT_TRUE(createMenuFile(file, password, initialEntries()));
    ASSERT_TRUE(connection.connect(file, password));
}

std::vector<std::string> CatalogTest::column(const Statement& statement, const char* columnName)
{
    std::vector<std::string> values;
    // A statement that cannot be opened yields an empty list, so a test expecting values fails on
    // the empty result rather than here.
    if (!recordset.open(statement))
        return values;
    recordset.moveFirst();
    for (int count = recordset.recordCount(); count > 0; --count) {
        values.push_back(recordset.readField(columnName));
        recordset.moveNext();
    }
    recordset.close();
    return values;
}

std::vector<MenuEntry> CatalogTest::stored() const
{
    auto entries = readMenuEntries(file, password);
    // An unreadable file fails the current test but still returns an empty list, so the caller can
    // go on.
    EXPECT_TRUE(entries.has_value());
    return entries.value_or(std::vector<MenuEntry>());
}

} // namespace corvella::catalog::testing
