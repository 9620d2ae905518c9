#include "catalog/catalog_store.h"
#include "catalog/pinyin_matching.h"
#include "catalog/prepared_statement.h"
#include "catalog/unicode_matching.h"

namespace corvella::catalog {

namespace {

bool unlock(sqlite3* db, const std::string& password)
{
    if (password.empty())
        return true;
    return sqlite3_key(db, password.data(), static_cast<int>(password.size())) == SQLITE_OK;
}

// Reading the schema is also what proves the password: a wrong key, a text file or any other
// non-database fails right here.
bool holdsCatalogue(sqlite3* db)
{
    PreparedStatement lookup(
        db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    return lookup.valid() && lookup.bind({tableName}) && lookup.step() == SQLITE_ROW;
}

} // namespace

Connection::~Connection()
{
    close();
}

bool Connection::connect(const std::string& path, const std::string& password)
{
    close();
    // Even a failed open hands back a handle that must be closed.
    const int opened = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (opened != SQLITE_OK || sqlite3_busy_timeout(db_, lockWaitMilliseconds) != SQLITE_OK ||
        !unlock(db_, password) || !registerCaseIgnoringMatching(db_) ||
        !registerPinyinMatching(db_) || !holdsCatalogue(db_)) {
        close();
        return false;
    }
    return true;
}

void Connection::adopt(Connection&& other)
{
    if (&other == this)
        return;
    close();
    db_ = other.db_;
    other.db_ = nullptr;
}

void Connection::close()
{
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

} // namespace corvella::catalog
