/*
 * Loads the whole result of a statement into memory, and lets the caller move through it, read and
 * write fields, and add rows. Loading puts rowid in front of a select when that compiles. Rows can
 * be written only when every column, rowid included, comes from one table. A write changes the row
 * in memory and marks its column. Moving, adding or update then sends an UPDATE by rowid or an
 * INSERT of the marked columns; a write that fails restores the row.
 */
#include "catalog/recordset.h"

#include "catalog/prepared_statement.h"
#include "catalog/unicode_matching.h"

#include <algorithm>

namespace corvella::catalog {

namespace {

// A select gains the rowid in front, so edits can find their way back to their row.
std::optional<std::string> withRowid(const std::string& sql)
{
    // Only a leading select, in either case, followed by white space qualifies. "  SELECT a FROM
    // t" becomes "  SELECT rowid, a FROM t"; "select*" and "with ..." stay as they are.
    const auto start = sql.find_first_not_of(" \t\r\n");
    const std::string_view keyword = "select";
    if (start == std::string::npos || sql.size() < start + keyword.size() + 1)
        return std::nullopt;
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        const char c = sql[start + i];
        if (c != keyword[i] && c != keyword[i] - 'a' + 'A')
            return std::nullopt;
    }
    const auto afterKeyword = start + keyword.size();
    if (std::string_view(" \t\r\n").find(sql[afterKeyword]) == std::string_view::npos)
        return std::nullopt;
    return sql.substr(0, afterKeyword) + " rowid," + sql.substr(afterKeyword);
}

// The table behind every result column, rowid included; empty when the rows do not come from
// exactly one table and so cannot be written back.
std::string sourceTable(const PreparedStatement& statement)
{
    // Column 0 is the rowid, so any other column that is an expression or comes from another table
    // differs from it and gives an empty result.
    std::string table = statement.columnTable(0);
    for (int column = 1; column < statement.columnCount(); ++column) {
        if (statement.columnTable(column) != table)
            return {};
    }
    return table;
}

} // namespace

Recordset::Recordset(Connection& connection) : connection_(connection) {}

Outcome Recordset::open(const Statement& statement)
{
    close();
    return load(statement.sql, statement.values);
}

Outcome Recordset::openTable(std::string_view table)
{
    close();
    return load("select * from " + quoteIdentifier(table), {});
}

Outcome Recordset::load(const std::string& sql, const std::vector<std::string>& texts)
{
    if (!connection_.isOpen())
        return fail("The catalogue is not connected.");
    sqlite3* db = connection_.handle();

    std::optional<PreparedStatement> statement;
    bool rowidFirst = false;
    // When the text with rowid does not compile, the original text is compiled instead, and its
    // error, if any, is the one reported.
    if (const auto extended = withRowid(sql)) {
        statement.emplace(db, *extended);
        rowidFirst = statement->valid();
    }
    // Joins, views and expressions have no single rowid: such rows are read-only.
    if (!rowidFirst)
        statement.emplace(db, sql);
    if (!statement->valid()) {
        // Text with no statement in it compiles to nothing and leaves no error behind.
        const bool empty = sqlite3_errcode(db) == SQLITE_OK;
        return fail(empty ? "The statement is empty." : errorText(db));
    }
    // Every bound value here is a text, never Null.
    if (!statement->bind(std::vector<Value>(texts.begin(), texts.end())))
        return fail(errorText(db));

    const int count = statement->columnCount();
    // A statement with no result columns, such as an insert, is run to its end, and the recordset
    // stays closed.
    if (count == 0) {
        int result = statement->step();
        while (result == SQLITE_ROW)
            result = statement->step();
        return result == SQLITE_DONE ? Outcome() : fail(errorText(db));
    }

    // Result column 0 is the added rowid, so names and values start after it.
    const int firstColumn = rowidFirst ? 1 : 0;
    for (int column = firstColumn; column < count; ++column) {
        columns_.push_back(statement->columnName(column));
        origins_.push_back(statement->columnOrigin(column));
    }
    // An error part way through fails the open and drops the rows read so far.
    for (int result = statement->step(); result != SQLITE_DONE; result = statement->step()) {
        if (result != SQLITE_ROW)
            return fail(errorText(db));
        Row row;
        if (rowidFirst)
            row.rowid = statement->integer(0);
        for (int column = firstColumn; column < count; ++column)
            row.values.push_back(statement->value(column));
        rows_.push_back(std::move(row));
    }
    // Without the rowid in front, table_ stays empty and writes and addRow are refused.
    if (rowidFirst)
        table_ = sourceTable(*statement);
    open_ = true;
    return {};
}

Outcome Recordset::fail(const std::string& providerText)
{
    close();
    return Failure{providerText};
}

bool Recordset::moveFirst()
{
    if (!open_ || rows_.empty())
        return false;
    // A pending change that fails to write is cancelled by update, and the move does not happen.
    if (hasPendingChange() && !update())
        return false;
    position_ = 0;
    return true;
}

bool Recordset::moveNext()
{
    if (atEnd())
        return false;
    if (hasPendingChange() && !update())
        return false;
    // From the last row this reaches position rows_.size(), the end, and still returns true.
    ++position_;
    return true;
}

int Recordset::recordCount() const
{
    // Counts every row in memory, including an added row not yet written.
    return open_ ? static_cast<int>(rows_.size()) : -1;
}

bool Recordset::atEnd() const
{
    return !open_ || position_ >= rows_.size();
}

int Recordset::columnIndex(std::string_view column) const
{
    // Callers name columns as the table spells them; folding is for the rare other spelling.
    auto found = std::find(columns_.begin(), columns_.end(), column);
    // An exact match comes first, then the first name equal when case is ignored; -1 when there is
    // none.
    if (found == columns_.end())
        found = std::find_if(columns_.begin(), columns_.end(), [&](const std::string& name) {
            return compareIgnoringCase(name, column) == 0;
        });
    return found == columns_.end() ? -1 : static_cast<int>(found - columns_.begin());
}

std::string Recordset::readField(std::string_view column) const
{
    const int index = columnIndex(column);
    if (atEnd() || index < 0)
        return {};
    return rows_[position_].values[static_cast<std::size_t>(index)].value_or(std::string());
}

bool Recordset::writeField(std::string_view column, const std::string& text)
{
    const int index = columnIndex(column);
    if (atEnd() || index < 0 || table_.empty())
        return false;
    // The first write on a row keeps a copy of it for cancelling. An added row needs no copy,
    // because cancelling removes it.
    if (!hasPendingChange()) {
        pendingEdit_ = rows_[position_];
        written_.assign(columns_.size(), false);
    }
    const auto at = static_cast<std::size_t>(index);
    // Writing "" stores Null, which then reads back as "".
    rows_[position_].values[at] = text.empty() ? Value() : Value(text);
    written_[at] = true;
    return true;
}

bool Recordset::addRow()
{
    if (!open_ || table_.empty())
        return false;
    if (hasPendingChange() && !update())
        return false;
    // Remembered so that a cancelled add returns to the row the caller was on.
    positionBeforeNew_ = position_;
    // The new row starts with every field Null and no rowid.
    rows_.push_back(Row{std::nullopt, std::vector<Value>(columns_.size())});
    position_ = rows_.size() - 1;
    pendingNew_ = true;
    written_.assign(columns_.size(), false);
    return true;
}

bool Recordset::update()
{
    if (!hasPendingChange())
        return !atEnd();
    const bool written = pendingNew_ ? insertCurrentRow() : updateCurrentRow();
    if (!written) {
        cancelPendingChange();
        return false;
    }
    clearPendingChange();
    return true;
}

bool Recordset::insertCurrentRow()
{
    std::string names;
    std::string placeholders;
    std::vector<Value> values;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!written_[i])
            continue;
        // origins_ supplies the table column, so an aliased result column is written under its
        // table name. Only written columns are listed; the rest take the table's defaults.
        names += (names.empty() ? "" : ", ") + quoteIdentifier(origins_[i]);
        placeholders += placeholders.empty() ? "?" : ", ?";
        values.push_back(rows_[position_].values[i]);
    }
    const std::string target = "INSERT INTO " + quoteIdentifier(table_);
    // An added row with no field written becomes DEFAULT VALUES.
    const std::string sql = names.empty()
                                ? target + " DEFAULT VALUES"
                                : target + " (" + names + ") VALUES (" + placeholders + ")";
    sqlite3* db = connection_.handle();
    if (!execute(db, sql, values))
        return false;
    // The new rowid lets a later edit of this row find it.
    rows_[position_].rowid = sqlite3_last_insert_rowid(db);
    return true;
}

bool Recordset::updateCurrentRow()
{
    std::string assignments;
    std::vector<Value> values;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!written_[i])
            continue;
        assignments += (assignments.empty() ? "" : ", ") + quoteIdentifier(origins_[i]) + " = ?";
        values.push_back(rows_[position_].values[i]);
    }
    const Row& row = rows_[position_];
    // assignments is never empty here, because a pending edit only starts with a write.
    const std::string sql = "UPDATE " + quoteIdentifier(table_) + " SET " + assignments +
                            " WHERE rowid = " + std::to_string(*row.rowid);
    sqlite3* db = connection_.handle();
    // A row deleted since it was read cannot be updated, as with any optimistic lock.
    return execute(db, sql, values) && sqlite3_changes(db) == 1;
}

void Recordset::cancelPendingChange()
{
    if (pendingNew_) {
        // The added row is the current one, so it is erased and the remembered position comes
        // back.
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(position_));
        position_ = positionBeforeNew_;
    } else if (pendingEdit_) {
        rows_[position_] = *pendingEdit_;
    }
    clearPendingChange();
}

void Recordset::clearPendingChange()
{
    pendingEdit_.reset();
    pendingNew_ = false;
    written_.clear();
}

void Recordset::close()
{
    // A pending change is dropped, not written.
    open_ = false;
    table_.clear();
    columns_.clear();
    origins_.clear();
    rows_.clear();
    position_ = 0;
    clearPendingChange();
}

} // namespace corvella::catalog
