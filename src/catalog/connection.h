#pragma once

#include "catalog/keyed_store.h"

#include <string>

namespace corvella::catalog {

// How long a statement waits for another process (a second tool, a sync client) that is
// writing the file before it fails with "database is locked".
inline constexpr int lockWaitMilliseconds = 5000;

// The one connection to the catalogue file `menu`, a SQLCipher database.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    // Takes over another connection's open file, closing its own first.
    void adopt(Connection&& other);

    // Closes an open connection first. False for a missing file, a wrong password or a file
    // that is not a catalogue (no table `tovik`); never creates a file.
    bool connect(const std::string& path, const std::string& password);
    void close() { db_.reset(); }
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_.get(); }

private:
    KeyedDatabase db_;
};

} // namespace corvella::catalog
