#include "catalog/connection.h"

#include "catalog/pinyin_matching.h"
#include "catalog/prepared_statement.h"
#include "catalog/statements.h"
#include "catalog/unicode_matching.h"

namespace corvella::catalog {

namespace {

// Reading the schema is also what proves the password: a wrong key, a text file or any other
// non-database fails right here.
bool holdsCatalogue(sqlite3* db)
{
    PreparedStatement lookup(
        db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    return lookup.valid() && lookup.bind({tableName}) && lookup.step() == SQLITE_ROW;
}

} // namespace

bool Connection::connect(const std::string& path, const std::string& password)
{
    close();
    db_ = openKeyed(path, password, SQLITE_OPEN_READWRITE);
    if (!db_ || sqlite3_busy_timeout(handle(), lockWaitMilliseconds) != SQLITE_OK ||
        !registerCaseIgnoringMatching(handle()) || !registerPinyinMatching(handle()) ||
        !holdsCatalogue(handle())) {
        close();
        return false;
    }
    return true;
}

void Connection::adopt(Connection&& other)
{
    if (&other == this)
        return;
    db_ = std::move(other.db_);
}

} // namespace corvella::catalog
