#include "updatecheck/address_store.h"

#include <QFile>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string_view>

namespace corvella::updatecheck {

namespace {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Grave accents, as the store's own tools write names; a grave accent inside is doubled.
std::string quoted(std::string_view name)
{
    std::string text = "`";
    for (const char c : name)
        text += c == '`' ? std::string("``") : std::string(1, c);
    return text + "`";
}

Database open(const std::string& file, const std::string& password, int flags)
{
    sqlite3* handle = nullptr;
    // Even a failed open hands back a handle that must be closed.
    const int opened = sqlite3_open_v2(file.c_str(), &handle, flags, nullptr);
    Database db(handle);
    if (opened != SQLITE_OK)
        return nullptr;
    if (!password.empty() &&
        sqlite3_key(db.get(), password.data(), static_cast<int>(password.size())) != SQLITE_OK)
        return nullptr;
    return db;
}

// ?1 takes `text` when given.
Statement prepare(sqlite3* db, const std::string& sql,
                  std::optional<std::string_view> text = std::nullopt)
{
    sqlite3_stmt* handle = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &handle, nullptr);
    Statement statement(handle);
    if (statement && text &&
        sqlite3_bind_text(statement.get(), 1, text->data(), static_cast<int>(text->size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        return nullptr;
    return statement;
}

bool execute(sqlite3* db, const std::string& sql,
             std::optional<std::string_view> text = std::nullopt)
{
    const Statement statement = prepare(db, sql, text);
    return statement && sqlite3_step(statement.get()) == SQLITE_DONE;
}

// Reading the schema is also what proves the password: a wrong one, a text file or any other
// non-database fails right here.
bool holdsTable(sqlite3* db)
{
    const Statement lookup = prepare(
        db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", addressTableName);
    return lookup && sqlite3_step(lookup.get()) == SQLITE_ROW;
}

bool holdsField(sqlite3* db)
{
    const Statement columns = prepare(db, "PRAGMA table_info(" + quoted(addressTableName) + ")");
    if (!columns)
        return false;
    while (sqlite3_step(columns.get()) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
        if (name && std::string_view(name) == addressFieldName)
            return true;
    }
    return false;
}

bool fillNewStore(const std::string& file, const std::string& password, const std::string& url)
{
    const Database db = open(file, password, SQLITE_OPEN_READWRITE);
    if (!db)
        return false;
    const std::string table = quoted(addressTableName);
    return execute(db.get(), "BEGIN") &&
           execute(db.get(),
                   "CREATE TABLE " + table + " (" + quoted(addressFieldName) + " TEXT)") &&
           execute(db.get(),
                   "INSERT INTO " + table + " (" + quoted(addressFieldName) + ") VALUES (?1)",
                   url) &&
           execute(db.get(), "COMMIT");
}

} // namespace

bool storeManifestUrl(const std::string& file, const std::string& password, const std::string& url)
{
    const Database db = open(file, password, SQLITE_OPEN_READWRITE);
    if (!db || !holdsTable(db.get()))
        return false;
    // The record the store is opened on is its first one.
    const std::string table = quoted(addressTableName);
    const bool updated = execute(db.get(),
                                 "UPDATE " + table + " SET " + quoted(addressFieldName) +
                                     " = ?1 WHERE rowid = (SELECT min(rowid) FROM " + table + ")",
                                 url);
    return updated && sqlite3_changes(db.get()) == 1;
}

std::variant<std::string, AddressFailure> readManifestUrl(const std::string& file,
                                                          const std::string& password)
{
    const Database db = open(file, password, SQLITE_OPEN_READONLY);
    if (!db || !holdsTable(db.get()))
        return AddressFailure::CannotOpen;
    if (!holdsField(db.get()))
        return AddressFailure::NoSuchField;
    const Statement select =
        prepare(db.get(), "SELECT " + quoted(addressFieldName) + " FROM " +
                              quoted(addressTableName) + " ORDER BY rowid LIMIT 1");
    if (!select)
        return AddressFailure::CannotOpen;
    const int stepped = sqlite3_step(select.get());
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
        return AddressFailure::CannotOpen;
    // No record at all leaves no text to read either.
    if (stepped == SQLITE_DONE || sqlite3_column_type(select.get(), 0) != SQLITE_TEXT)
        return AddressFailure::NotText;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    if (!text)
        return std::string();
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0)));
}

bool createAddressStore(const std::string& file, const std::string& password,
                        const std::string& url)
{
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, error)))
        return false;
    // Built beside its final place under a scratch name (created 0600, which the store keeps),
    // so a failure leaves nothing behind and the store appears whole.
    QTemporaryFile scratch(QString::fromStdString(file) + QStringLiteral(".XXXXXX"));
    if (!scratch.open())
        return false;
    const QString scratchName = scratch.fileName();
    scratch.close();
    if (!fillNewStore(scratchName.toStdString(), password, url))
        return false;
    // Refuses to replace a file that appeared in the meantime.
    return QFile::rename(scratchName, QString::fromStdString(file));
}

} // namespace corvella::updatecheck
