#pragma once

#include "catalog/catalog.h"
#include "catalog/menu_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace corvella::catalog::testing {

inline constexpr const char* password = "test-password";

MenuEntry program(const std::string& category, const std::string& name,
                  const std::string& path = "prog", const std::string& icon = "icon.svg");

// A keyed catalogue file made fresh for each test, the one connection to it and the recordset.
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
