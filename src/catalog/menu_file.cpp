#include "catalog/menu_file.h"

#include "catalog/catalog_store.h"
#include "catalog/prepared_statement.h"
#include "catalog/statements.h"

#include <QFile>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>

namespace corvella::catalog {

namespace {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

// The five columns in their order, each followed by `suffix`.
std::string columnList(const std::string& suffix = {})
{
    std::string list;
    for (const char* name :
         {column::category, column::name, column::path, column::iconPath, column::address})
        list += (list.empty() ? "" : ", ") + quoteIdentifier(name) + suffix;
    return list;
}

bool insertEntry(sqlite3* db, const MenuEntry& entry)
{
    return execute(db,
                   "INSERT INTO " + quoteIdentifier(tableName) + " (" + columnList() +
                       ") VALUES (?, ?, ?, ?, ?)",
                   {entry.category, entry.name, entry.path, entry.iconPath, entry.address});
}

bool fillNewCatalogue(const std::string& path, const std::string& password,
                      const std::vector<MenuEntry>& entries)
{
    sqlite3* handle = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    const Database db(handle);
    if (opened != SQLITE_OK)
        return false;
    if (!password.empty() &&
        sqlite3_key(db.get(), password.data(), static_cast<int>(password.size())) != SQLITE_OK)
        return false;
    const std::string schema =
        "CREATE TABLE " + quoteIdentifier(tableName) + " (" + columnList(" TEXT") + ")";
    if (!execute(db.get(), "BEGIN") || !execute(db.get(), schema))
        return false;
    for (const auto& entry : entries) {
        if (!insertEntry(db.get(), entry))
            return false;
    }
    return execute(db.get(), "COMMIT");
}

} // namespace

bool createMenuFile(const std::string& path, const std::string& password,
                    const std::vector<MenuEntry>& entries)
{
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return false;
    // Built beside its final place under a scratch name, so a failure leaves nothing behind
    // and the catalogue appears whole; the scratch file is removed whatever happens.
    QTemporaryFile scratch(QString::fromStdString(path) + QStringLiteral(".XXXXXX"));
    if (!scratch.open())
        return false;
    const QString scratchName = scratch.fileName();
    scratch.close();
    if (!fillNewCatalogue(scratchName.toStdString(), password, entries))
        return false;
    // Refuses to replace a file that appeared in the meantime.
    return QFile::rename(scratchName, QString::fromStdString(path));
}

bool addMenuEntry(const std::string& path, const std::string& password, const MenuEntry& entry)
{
    Connection connection;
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
    if (result != SQLITE_DONE)
        return std::nullopt;
    return entries;
}

} // namespace corvella::catalog
