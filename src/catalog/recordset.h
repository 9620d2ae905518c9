#pragma once

#include "catalog/connection.h"
#include "catalog/statements.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::catalog {

// What stopped a recordset's open, in the store's own words ("no such table: nowhere",
// "database is locked"); the windows show it before their own message.
struct Failure {
    std::string providerText;
};

// Success, or the failure that stopped it; tests as true on success.
class Outcome {
public:
    Outcome() = default;
    Outcome(Failure failure) : failure_(std::move(failure)) {}
    explicit operator bool() const { return !failure_; }
    // Only when the outcome is a failure.
    const Failure& failure() const { return *failure_; }

private:
    std::optional<Failure> failure_;
};

// The one recordset: a static, client-side row set with an exact count. Only the opens say
// why they failed (the store's own error text); everything else answers with its result.
class Recordset {
public:
    explicit Recordset(Connection& connection);

    // Both close first. A statement that returns no rows is run and leaves the recordset closed.
    Outcome open(const Statement& statement);
    Outcome openTable(std::string_view table);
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
    Connection& connection() const { return connection_; }
    bool atEnd() const;

private:
    struct Row {
        std::optional<long long> rowid; // absent for a row added and not yet written
        std::vector<std::optional<std::string>> values;
    };

    Outcome load(const std::string& sql, const std::vector<std::string>& values);
    Outcome fail(const std::string& providerText);
    int columnIndex(std::string_view column) const;
    bool hasPendingChange() const { return pendingEdit_.has_value() || pendingNew_; }
    bool insertCurrentRow();
    bool updateCurrentRow();
    void cancelPendingChange();
    void clearPendingChange();

    Connection& connection_;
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

} // namespace corvella::catalog
