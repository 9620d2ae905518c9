#pragma once

#include "catalog/catalog.h"
#include "catalog/menu_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The catalogue files of the tests: every one is keyed with the same password, made fresh in a
// temporary folder and read back from its file.

namespace corvella::testing {

inline constexpr const char* cataloguePassword = "test-password";

struct Entry {
    std::string category;
    std::string name;
    std::string path;
    std::string iconPath;
    std::string address; // set: a website entry
};

// A run folder with a catalogue file `menu` holding the given entries, added in this order
// through the catalogue as the editors add them.
class RunFolder {
public:
    static constexpr const char* password = cataloguePassword;

    explicit RunFolder(const std::vector<Entry>& entries);
    std::string menuPath() const { return folder.file("menu"); }
    // Every row as "类型|名称|路径|图标路径|网站地址", in table order.
    std::vector<std::string> rows() const;

    TempFolder folder;
};

} // namespace corvella::testing

namespace corvella::catalog::testing {

inline constexpr const char* password = corvella::testing::cataloguePassword;

MenuEntry program(const std::string& category, const std::string& name,
                  const std::string& path = "prog", const std::string& icon = "icon.svg");

// A catalogue file written row by row (Nulls included) for each test, the one connection to
// it and the recordset.
class CatalogTest : public ::testing::Test {
protected:
    // The rows the file starts with; tests that need others override it.
    virtual std::vector<MenuEntry> initialEntries() const;

    void SetUp() override;

    // The read-all-rows pattern of the product: open, first, count once, read, next, close.
    std::vector<std::string> column(const Statement& statement,
                                    const char* columnName = column::name);
    // The whole table as it is on disk, read through a connection of its own.
    std::vector<MenuEntry> stored() const;

    corvella::testing::TempFolder folder;
    const std::string file = folder.file("menu");
    Connection connection;
    Recordset recordset{connection};
    Catalog catalog{recordset};
};

} // namespace corvella::catalog::testing
