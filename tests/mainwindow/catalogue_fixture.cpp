/*
 * Builds a catalogue file in a temporary folder for tests and reads its table back as text. The
 * constructor creates the file with the fixed password and adds each entry through
 * catalog::Catalog, throwing std::runtime_error if either step fails; rows() opens a connection of
 * its own.
 */
#include "mainwindow/catalogue_fixture.h"

#include "catalog/catalog.h"
#include "catalog/menu_file.h"
#include "platform/testing/fakes.h"

#include <stdexcept>

namespace corvella::testing {

RunFolder::RunFolder(const std::vector<Entry>& entries)
{
    if (!catalog::createMenuFile(menuPath(), password))
        throw std::runtime_error("cannot create the test catalogue");
    catalog::Connection connection;
    connection.connect(menuPath(), password);
    catalog::Recordset recordset(connection);
    catalog::Catalog catalog(recordset);
    for (const auto& e : entries) {
        const catalog::Entry entry{e.category, e.name, e.path, e.iconPath, e.address};
        // A non-empty address makes the entry a website; any other entry is added as a program,
        // whatever its category.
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
    // Reads exactly recordCount() rows starting from the first, joining the columns with '|' in
    // the order Entry declares them.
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
