/*
 * Wraps one compiled SQLite statement. The constructor compiles it; the caller then binds texts or
 * Nulls, steps, and reads columns of the current row. execute runs a statement that returns no
 * rows through the same path. errorText reports the connection's latest message. A failure shows
 * as an invalid statement or as a result that is not OK.
 */
#include "catalog/prepared_statement.h"

#include <climits>

namespace corvella::catalog {

namespace {

std::string textOrEmpty(const char* text)
{
    return text ? std::string(text) : std::string();
}

} // namespace

PreparedStatement::PreparedStatement(sqlite3* db, std::string_view sql)
{
    // A text too long for the engine's int length is left uncompiled, so valid() is false.
    if (sql.size() > INT_MAX)
        return;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    // A failed compile leaves the pointer null, which valid() reports.
    statement_.reset(statement);
}

bool PreparedStatement::bind(const std::vector<Value>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Parameters are numbered from 1, so values[0] binds ?1.
        const int index = static_cast<int>(i) + 1;
        const auto& value = values[i];
        // SQLITE_TRANSIENT makes the engine copy the bytes, so the vector may go after binding.
        // The first failure stops the loop and leaves the earlier bindings in place.
        const int result = !value
                               ? sqlite3_bind_null(statement_.get(), index)
                               : sqlite3_bind_text64(statement_.get(), index, value->data(),
                                                     value->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        if (result != SQLITE_OK)
            return false;
    }
    return true;
}

int PreparedStatement::step()
{
    return sqlite3_step(statement_.get());
}

int PreparedStatement::columnCount() const
{
    return sqlite3_column_count(statement_.get());
}

std::string PreparedStatement::columnName(int column) const
{
    return textOrEmpty(sqlite3_column_name(statement_.get(), column));
}

std::string PreparedStatement::columnTable(int column) const
{
    return textOrEmpty(sqlite3_column_table_name(statement_.get(), column));
}

std::string PreparedStatement::columnOrigin(int column) const
{
    return textOrEmpty(sqlite3_column_origin_name(statement_.get(), column));
}

Value PreparedStatement::value(int column) const
{
    // The type is checked first, because the text of a Null comes back as a null pointer.
    if (sqlite3_column_type(statement_.get(), column) == SQLITE_NULL)
        return std::nullopt;
    // Numbers and blobs come back in their text form; the catalogue itself holds only texts.
    const auto* text = sqlite3_column_text(statement_.get(), column);
    const int size = sqlite3_column_bytes(statement_.get(), column);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

std::string_view PreparedStatement::text(int column) const
{
    // Text first, then its size: the order the engine asks for, as the text may be converted.
    const auto* text = sqlite3_column_text(statement_.get(), column);
    const int size = sqlite3_column_bytes(statement_.get(), column);
    // The view points into the engine's memory and is valid only until the next step or finalize.
    return text ? std::string_view(reinterpret_cast<const char*>(text), std::size_t(size))
                : std::string_view();
}

long long PreparedStatement::integer(int column) const
{
    return sqlite3_column_int64(statement_.get(), column);
}

bool execute(sqlite3* db, std::string_view sql, const std::vector<Value>& values)
{
    PreparedStatement statement(db, sql);
    if (!statement.valid() || !statement.bind(values))
        return false;
    int result = statement.step();
    // Rows the statement returns are stepped past and dropped; the result is true only when it
    // reaches SQLITE_DONE.
    while (result == SQLITE_ROW)
        result = statement.step();
    return result == SQLITE_DONE;
}

std::string errorText(sqlite3* db)
{
    return textOrEmpty(sqlite3_errmsg(db));
}

} // namespace corvella::catalog
