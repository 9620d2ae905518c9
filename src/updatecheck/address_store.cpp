/*
 * Reads and writes the manifest URL in a password-keyed SQLite file opened through
 * catalog::openKeyed. Every query goes through prepare, which binds the one text parameter ?1, and
 * execute, which counts only a run to SQLITE_DONE as success. Both readers check the table first,
 * since that first read of the schema is where a wrong password fails. readManifestUrl then checks
 * the field and reads the record with the lowest rowid, the same record storeManifestUrl updates.
 */
#include "updatecheck/address_store.h"

#include "catalog/keyed_store.h"

#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string_view>

namespace corvella::updatecheck {

namespace {

using catalog::quoteIdentifier;

// Lets each Statement finalize its handle whenever it leaves scope, early returns included.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// ?1 takes `text` when given.
Statement prepare(sqlite3* db, const std::string& sql,
                  std::optional<std::string_view> text = std::nullopt)
{
    sqlite3_stmt* handle = nullptr;
    // On failure the handle stays null, so the returned Statement is empty, and every caller tests
    // it before stepping.
    sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &handle, nullptr);
    Statement statement(handle);
    // SQLITE_TRANSIENT has SQLite copy the text, so the view need not outlive the bind; a failed
    // bind drops the statement and yields null.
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
    // A statement that yields rows counts as failure here, as does one that failed to prepare.
    return statement && sqlite3_step(statement.get()) == SQLITE_DONE;
}

// Reading the schema is also what proves the password: a wrong one, a text file or any other
// non-database fails right here.
bool holdsTable(sqlite3* db)
{
    // The table name is a value in this query, so it is bound rather than quoted into the text.
    const Statement lookup = prepare(
        db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", addressTableName);
    return lookup && sqlite3_step(lookup.get()) == SQLITE_ROW;
}

bool holdsField(sqlite3* db)
{
    const Statement columns =
        prepare(db, "PRAGMA table_info(" + quoteIdentifier(addressTableName) + ")");
    if (!columns)
        return false;
    while (sqlite3_step(columns.get()) == SQLITE_ROW) {
        // Column 1 of table_info is the column's name; the comparison is byte for byte.
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
        if (name && std::string_view(name) == addressFieldName)
            return true;
    }
    return false;
}

bool fillNewStore(sqlite3* db, const std::string& url)
{
    const std::string table = quoteIdentifier(addressTableName);
    // The && chain stops at the first statement that fails, so COMMIT only runs once the table and
    // its one row are made.
    return execute(db, "BEGIN") &&
           execute(db,
                   "CREATE TABLE " + table + " (" + quoteIdentifier(addressFieldName) + " TEXT)") &&
           execute(db,
                   "INSERT INTO " + table + " (" + quoteIdentifier(addressFieldName) +
                       ") VALUES (?1)",
                   url) &&
           execute(db, "COMMIT");
}

} // namespace

bool storeManifestUrl(const std::string& file, const std::string& password, const std::string& url)
{
    const auto db = catalog::openKeyed(file, password, SQLITE_OPEN_READWRITE);
    if (!db || !holdsTable(db.get()))
        return false;
    // The record the store is opened on is its first one.
    const std::string table = quoteIdentifier(addressTableName);
    // On an empty table min(rowid) is NULL, so nothing matches and the change count below is 0; no
    // row is inserted and false comes back.
    const bool updated = execute(db.get(),
                                 "UPDATE " + table + " SET " + quoteIdentifier(addressFieldName) +
                                     " = ?1 WHERE rowid = (SELECT min(rowid) FROM " + table + ")",
                                 url);
    return updated && sqlite3_changes(db.get()) == 1;
}

std::variant<std::string, AddressFailure> readManifestUrl(const std::string& file,
                                                          const std::string& password)
{
    const auto db = catalog::openKeyed(file, password, SQLITE_OPEN_READONLY);
    if (!db || !holdsTable(db.get()))
        return AddressFailure::CannotOpen;
    if (!holdsField(db.get()))
        return AddressFailure::NoSuchField;
    const Statement select =
        prepare(db.get(), "SELECT " + quoteIdentifier(addressFieldName) + " FROM " +
                              quoteIdentifier(addressTableName) + " ORDER BY rowid LIMIT 1");
    if (!select)
        return AddressFailure::CannotOpen;
    const int stepped = sqlite3_step(select.get());
    // SQLITE_DONE means the table has no rows; any code other than these two is a read error.
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
        return AddressFailure::CannotOpen;
    // No record at all leaves no text to read either.
    if (stepped == SQLITE_DONE || sqlite3_column_type(select.get(), 0) != SQLITE_TEXT)
        return AddressFailure::NotText;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    if (!text)
        return std::string();
    // The length comes from sqlite3_column_bytes, called after the text, so a NUL inside the URL
    // is kept.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0)));
}

bool createAddressStore(const std::string& file, const std::string& password,
                        const std::string& url)
{
    // Created 0600, which the store keeps.
    return catalog::createKeyed(file, password, [&](sqlite3* db) { return fillNewStore(db, url); });
}

} // namespace corvella::updatecheck
