#include "catalog/catalog.h"

#include "catalog/prepared_statement.h"
#include "catalog/unicode_matching.h"

namespace corvella::catalog {

namespace {

// The result column of that name as the recordset finds it: exact, else ignoring case; -1
// when there is none, which reads as an empty text.
int findColumn(const PreparedStatement& statement, std::string_view name)
{
    int folded = -1;
    for (int column = 0; column < statement.columnCount(); ++column) {
        const std::string columnName = statement.columnName(column);
        if (columnName == name)
            return column;
        if (folded < 0 && compareIgnoringCase(columnName, name) == 0)
            folded = column;
    }
    return folded;
}

} // namespace

// Straight from the statement into the entries, without the recordset: a listing reads
// thousands of rows once, and a recordset's copy of each would only be thrown away.
std::variant<std::vector<Entry>, Failure> Catalog::entries(const Statement& statement)
{
    Connection& connection = recordset_.connection();
    if (!connection.isOpen())
        return Failure{"The catalogue is not connected."};
    sqlite3* db = connection.handle();
    PreparedStatement query(db, statement.sql);
    if (!query.valid()) {
        // Text with no statement in it compiles to nothing and leaves no error behind.
        const bool empty = sqlite3_errcode(db) == SQLITE_OK;
        return Failure{empty ? "The statement is empty." : errorText(db)};
    }
    if (!query.bind(std::vector<Value>(statement.values.begin(), statement.values.end())))
        return Failure{errorText(db)};
    const int category = findColumn(query, column::category);
    const int name = findColumn(query, column::name);
    const int path = findColumn(query, column::path);
    const int iconPath = findColumn(query, column::iconPath);
    const int address = findColumn(query, column::address);
    const auto field = [&query](int column) {
        return column < 0 ? std::string() : std::string(query.text(column));
    };
    std::vector<Entry> entries;
    for (int result = query.step(); result != SQLITE_DONE; result = query.step()) {
        if (result != SQLITE_ROW)
            return Failure{errorText(db)};
        entries.push_back(
            {field(category), field(name), field(path), field(iconPath), field(address)});
    }
    return entries;
}

std::variant<Entry, Failure> Catalog::entryNamed(const std::string& name)
{
    if (const auto opened = recordset_.open(nameLookup(name)); !opened)
        return opened.failure();
    Entry entry = currentEntry();
    recordset_.close();
    return entry;
}

Outcome Catalog::addProgram(const Entry& entry)
{
    auto added =
        recordset_.open(programInsert(entry.category, entry.name, entry.path, entry.iconPath));
    recordset_.close();
    return added;
}

Outcome Catalog::addWebsite(const Entry& entry)
{
    if (auto opened = recordset_.openTable(tableName); !opened)
        return opened;
    recordset_.addRow();
    recordset_.writeField(column::category, entry.category);
    recordset_.writeField(column::name, entry.name);
    recordset_.writeField(column::address, entry.address);
    recordset_.writeField(column::iconPath, entry.iconPath);
    return writeBack();
}

Outcome Catalog::modifyProgram(const std::string& name, const Entry& changed)
{
    if (auto opened = recordset_.open(nameLookup(name)); !opened)
        return opened;
    recordset_.writeField(column::name, changed.name);
    recordset_.writeField(column::category, changed.category);
    recordset_.writeField(column::path, changed.path);
    recordset_.writeField(column::iconPath, changed.iconPath);
    return writeBack();
}

Outcome Catalog::modifyWebsite(const std::string& name, const Entry& changed)
{
    if (auto opened = recordset_.open(nameLookup(name)); !opened)
        return opened;
    recordset_.writeField(column::name, changed.name);
    recordset_.writeField(column::category, changed.category);
    recordset_.writeField(column::address, changed.address);
    return writeBack();
}

Outcome Catalog::remove(const std::string& name)
{
    auto removed = recordset_.open(nameDelete(name));
    recordset_.close();
    return removed;
}

Entry Catalog::currentEntry() const
{
    return {recordset_.readField(column::category), recordset_.readField(column::name),
            recordset_.readField(column::path), recordset_.readField(column::iconPath),
            recordset_.readField(column::address)};
}

// The update decides: it fails when there was no row to write or the store refused it.
Outcome Catalog::writeBack()
{
    const bool written = recordset_.update();
    recordset_.close();
    return written ? Outcome() : Outcome(Failure{});
}

} // namespace corvella::catalog
