#include "mainwindow/catalogue_fixture.h"

#include "catalog/catalog_store.h"
#include "catalog/menu_file.h"
#include "platform/testing/fakes.h"

#include <stdexcept>

namespace corvella::testing {

RunFolder::RunFolder(const std::vector<Entry>& entries)
{
    if (!catalog::createMenuFile(menuPath(), password))
        throw std::runtime_error("cannot create the test catalogue");
    platform::testing::ScriptedPrompter prompter;
    catalog::Connection connection;
    connection.connect(menuPath(), password);
    catalog::Recordset recordset(connection, prompter);
    for (const auto& e : entries) {
        const bool stored =
            e.address.empty()
                ? recordset.open(catalog::programInsert(e.category, e.name, e.path, e.iconPath))
                : catalog::websiteAppend(recordset, e.category, e.name, e.address, e.iconPath);
        if (!stored)
            throw std::runtime_error("cannot add a test entry");
        recordset.close();
    }
}

std::vector<std::string> RunFolder::rows() const
{
    platform::testing::ScriptedPrompter prompter;
    catalog::Connection connection;
    connection.connect(menuPath(), password);
    catalog::Recordset recordset(connection, prompter);
    recordset.openTable(catalog::tableName);
    std::vector<std::string> result;
    recordset.moveFirst();
    for (int i = recordset.recordCount(); i > 0; --i) {
        std::string row = recordset.readField(catalog::column::category);
        for (const char* column : {catalog::column::name, catalog::column::path,
                                   catalog::column::iconPath, catalog::column::address})
            row += "|" + recordset.readField(column);
        result.push_back(row);
        recordset.moveNext();
    }
    return result;
}

} // namespace corvella::testing
