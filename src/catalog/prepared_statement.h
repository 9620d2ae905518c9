#pragma once

#include "catalog/keyed_store.h"

#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::catalog {

// A value as the catalogue holds it: a text, or Null.
using Value = std::optional<std::string>;

// One compiled statement, finalized when it goes. Only the first statement of a text is
// compiled; the rest is ignored.
class PreparedStatement {
public:
    PreparedStatement(sqlite3* db, std::string_view sql);

    // False when the text did not compile (or held no statement); the connection's error text
    // tells why.
    bool valid() const { return statement_ != nullptr; }
    // Binds the values to ?1, ?2, ... in order.
    bool bind(const std::vector<Value>& values);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();

    int columnCount() const;
    std::string columnName(int column) const;
    // The table a result column comes from; empty for an expression.
    std::string columnTable(int column) const;
    // The table column a result column comes from; empty for an expression.
    std::string columnOrigin(int column) const;
    Value value(int column) const;
    // The column's text as it stands until the next step; empty for Null.
    std::string_view text(int column) const;
    long long integer(int column) const;

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

// Runs a statement that returns no rows, to its end.
bool execute(sqlite3* db, std::string_view sql, const std::vector<Value>& values = {});

std::string errorText(sqlite3* db);

} // namespace corvella::catalog
