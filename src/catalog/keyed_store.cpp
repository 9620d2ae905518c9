#include "catalog/keyed_store.h"

#include "common/file_paths.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <filesystem>
#include <sqlite3.h>

namespace corvella::catalog {

void DatabaseCloser::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

KeyedDatabase openKeyed(const std::string& path, const std::string& password, int flags)
{
    sqlite3* handle = nullptr;
    // Even a failed open hands back a handle that must be closed.
    const int opened = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    KeyedDatabase db(handle);
    if (opened != SQLITE_OK)
        return nullptr;
    if (!password.empty() &&
        sqlite3_key(db.get(), password.data(), static_cast<int>(password.size())) != SQLITE_OK)
        return nullptr;
    return db;
}

bool createKeyed(const std::string& path, const std::string& password,
                 const std::function<bool(sqlite3* db)>& fill)
{
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(common::pathFromUtf8(path), error)))
        return false;
    // The scratch file is created 0600, which the finished file keeps, and removed whatever
    // happens. Its maker is let go before the rename: on Windows it holds the file open to
    // the end, and an open file cannot be renamed there.
    QString scratchName;
    {
        QTemporaryFile scratch(QString::fromStdString(path) + QStringLiteral(".XXXXXX"));
        scratch.setAutoRemove(false);
        if (!scratch.open())
            return false;
        scratchName = scratch.fileName();
    }
    auto removeScratch = qScopeGuard([&scratchName] { QFile::remove(scratchName); });
    {
        const KeyedDatabase db =
            openKeyed(scratchName.toStdString(), password, SQLITE_OPEN_READWRITE);
        if (!db || !fill(db.get()))
            return false;
    }
    // Refuses to replace a file that appeared in the meantime.
    if (!QFile::rename(scratchName, QString::fromStdString(path)))
        return false;
    removeScratch.dismiss();
    return true;
}

std::string quoteIdentifier(std::string_view name)
{
    // Grave accents, not double quotes: a double-quoted name that matches no column would be
    // taken for a text, and a statement on a damaged table would quietly match nothing.
    std::string quoted = "`";
    for (const char c : name) {
        quoted += c;
        if (c == '`')
            quoted += '`';
    }
    quoted += '`';
    return quoted;
}

} // namespace corvella::catalog
