/*
 * Creates, extends and reads the catalogue, a table of five text columns. A new file goes through
 * createKeyed, whose fill callback makes the table and its rows in one transaction. Adding and
 * reading open a Connection, whose connect already proves the password and that the table exists.
 * The schema, the insert placeholders and the positions read back all take their order from
 * columnList.
 */
#include "catalog/menu_file.h"

#include "catalog/connection.h"
#include "catalog/keyed_store.h"
#include "catalog/prepared_statement.h"
#include "catalog/statements.h"

namespace corvella::catalog {

namespace {

// The five columns in their order, each followed by `suffix`.
std::string columnList(const std::string& suffix = {})
{
    // Each quoted name is joined to the next by ", "; with " TEXT" as the suffix the list becomes
    // the column definitions of the schema.
    std::string list;
    for (const char* name :
         {column::category, column::name, column::path, column::iconPath, column::address})
        list += (list.empty() ? "" : ", ") + quoteIdentifier(name) + suffix;
    return list;
}

bool insertEntry(sqlite3* db, const MenuEntry& entry)
{
    // Five placeholders bound in columnList's order; a field that is std::nullopt is stored as
    // Null.
    return execute(db,
                   "INSERT INTO " + quoteIdentifier(tableName) + " (" + columnList() +
                       ") VALUES (?, ?, ?, ?, ?)",
                   {entry.category, entry.name, entry.path, entry.iconPath, entry.address});
}

bool fillNewCatalogue(sqlite3* db, const std::vector<MenuEntry>& entries)
{
    const std::string schema =
        "CREATE TABLE " + quoteIdentifier(tableName) + " (" + columnList(" TEXT") + ")";
    // There is no ROLLBACK on failure: createKeyed removes the scratch file when fill returns
    // false, so a half-built table never takes the final name.
    if (!execute(db, "BEGIN") || !execute(db, schema))
        return false;
    for (const auto& entry : entries) {
        if (!insertEntry(db, entry))
            return false;
    }
    return execute(db, "COMMIT");
}

} // namespace

bool createMenuFile(const std::string& path, const std::string& password,
                    const std::vector<MenuEntry>& entries)
{
    return createKeyed(path, password, [&](sqlite3* db) { return fillNewCatalogue(db, entries); });
}

bool addMenuEntry(const std::string& path, const std::string& password, const MenuEntry& entry)
{
    Connection connection;
    // The insert runs in autocommit, so it is committed by the time this returns true; the
    // connection closes when it leaves scope.
    return connection.connect(path, password) && insertEntry(connection.handle(), entry);
}

std::optional<std::vector<MenuEntry>> readMenuEntries(const std::string& path,
                                                      const std::string& password)
{
    Connection connection;
    if (!connection.connect(path, password))
        return std::nullopt;
    PreparedStatement select(connection.handle(), "SELECT " + columnList() + " FROM " +
                                                      quoteIdentifier(tableName) +
                                                      " ORDER BY rowid");
    if (!select.valid())
        return std::nullopt;
    std::vector<MenuEntry> entries;
    int result = select.step();
    for (; result == SQLITE_ROW; result = select.step())
        entries.push_back(
            {select.value(0), select.value(1), select.value(2), select.value(3), select.value(4)});
    // A step error part way through gives nothing, not the rows read so far.
    if (result != SQLITE_DONE)
        return std::nullopt;
    return entries;
}

} // namespace corvella::catalog
