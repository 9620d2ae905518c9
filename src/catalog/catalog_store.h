#pragma once

#include "catalog/statements.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace corvella::common {
class Prompter;
}

namespace corvella::catalog {

// How long a statement waits for another process (a second tool, a sync client) that is
// writing the file before it fails with "database is locked".
inline constexpr int lockWaitMilliseconds = 5000;

// The one connection to the catalogue file `menu`, a SQLCipher database.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    // Takes over another connection's open file, closing its own first.
    void adopt(Connection&& other);

    // Closes an open connection first. False for a missing file, a wrong password or a file
    // that is not a catalogue (no table `tovik`); never creates a file.
    bool connect(const std::string& path, const std::string& password);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// The one recordset: a static, client-side row set with an exact count. Only the opens tell
// the user about a failure (the store's own error text); everything else answers with its
// result.
class Recordset {
public:
    Recordset(Connection& connection, common::Prompter& prompter);

    // Both close first. A statement that returns no rows is run and leaves the recordset closed.
    bool open(const Statement& statement);
    bool openTable(std::string_view table);
    // Both write a pending change first, as leaving an edited row does. False when closed,
    // empty (first) or already at the end (next); the last row moves on to the end.
    bool moveFirst();
    bool moveNext();
    // −1 when closed.
    int recordCount() const;
    // "" when closed, at the end, for Null, or for a column the rows do not have.
    std::string readField(std::string_view column) const;
    // An empty text writes Null. False when closed, at the end, or the column is missing.
    bool writeField(std::string_view column, const std::string& text);
    bool addRow();
    // Writes the pending edit or added row; on failure it is cancelled and the recordset stays
    // open. With nothing pending: true on a row, false at the end or when closed.
    bool update();
    void close();
    bool isOpen() const { return open_; }
    bool atEnd() const;

private:
    struct Row {
        std::optional<long long> rowid; // absent for a row added and not yet written
        std::vector<std::optional<std::string>> values;
    };

    bool load(const std::string& sql, const std::vector<std::string>& values);
    bool fail(const std::string& providerText);
    int columnIndex(std::string_view column) const;
    bool hasPendingChange() const { return pendingEdit_.has_value() || pendingNew_; }
    bool insertCurrentRow();
    bool updateCurrentRow();
    void cancelPendingChange();
    void clearPendingChange();

    Connection& connection_;
    common::Prompter& prompter_;
    bool open_ = false;
    std::string table_; // the table rows can be written back to; empty when not writable
    std::vector<std::string> columns_;
    std::vector<std::string> origins_; // the table column behind each result column
    std::vector<Row> rows_;
    std::size_t position_ = 0;
    std::optional<Row> pendingEdit_; // the current row as it was before the first write
    bool pendingNew_ = false;
    std::size_t positionBeforeNew_ = 0;
    std::vector<bool> written_; // the columns set since the pending change began
};

// Adds a website entry through the table: the update decides success.
bool websiteAppend(Recordset& recordset, const std::string& category, const std::string& name,
                   const std::string& address, const std::string& iconPath);

// Changes the first entry named `selectedName`; the update decides success.
bool programModification(Recordset& recordset, const std::string& selectedName,
                         const std::string& name, const std::string& category,
                         const std::string& path, const std::string& iconPath);

// Changes the name, category and address of the first entry named `selectedName`; the update
// decides success.
bool websiteModification(Recordset& recordset, const std::string& selectedName,
                         const std::string& name, const std::string& category,
                         const std::string& address);

} // namespace corvella::catalog
