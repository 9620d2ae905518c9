#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace corvella::catalog {

// The files the programs keep their data in (the catalogue, the address store) are SQLCipher
// databases keyed with a password from the settings.

struct DatabaseCloser {
    void operator()(sqlite3* db) const;
};
using KeyedDatabase = std::unique_ptr<sqlite3, DatabaseCloser>;

// Opens an existing file with `flags` (SQLITE_OPEN_READWRITE or SQLITE_OPEN_READONLY) and keys
// it with `password` (empty: no key). Nothing when the file does not open or the key is
// refused; a wrong key only shows at the first read.
KeyedDatabase openKeyed(const std::string& path, const std::string& password, int flags);

// Makes a new keyed file at `path`: `fill` builds it under a scratch name beside its final
// place, which then takes the file's name, so a failure leaves nothing behind and the file
// appears whole. False when `path` already exists (a file that appears meanwhile is not
// replaced either) or anything fails.
bool createKeyed(const std::string& path, const std::string& password,
                 const std::function<bool(sqlite3* db)>& fill);

// A table or column name in grave accents, safe to place in a statement whatever it holds.
std::string quoteIdentifier(std::string_view name);

} // namespace corvella::catalog
