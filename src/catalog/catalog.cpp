#include "catalog/catalog.h"

namespace corvella::catalog {

std::variant<std::vector<Entry>, Failure> Catalog::entries(const Statement& statement)
{
    if (const auto opened = recordset_.open(statement); !opened)
        return opened.failure();
    std::vector<Entry> entries;
    recordset_.moveFirst();
    for (int row = recordset_.recordCount(); row > 0; --row) {
        entries.push_back(currentEntry());
        recordset_.moveNext();
    }
    recordset_.close();
    return entries;
}

std::variant<Entry, Failure> Catalog::entryNamed(const std::string& name)
{
    if (const auto opened = recordset_.open(nameLookup(name)); !opened)
        return opened.failure();
    Entry entry = currentEntry();
    recordset_.close();
    return entry;
}

Outcome Catalog::addProgram(const Entry& entry)
{
    const auto added =
        recordset_.open(programInsert(entry.category, entry.name, entry.path, entry.iconPath));
    recordset_.close();
    return added;
}

Outcome Catalog::addWebsite(const Entry& entry)
{
    if (const auto opened = recordset_.openTable(tableName); !opened)
        return opened;
    recordset_.addRow();
    recordset_.writeField(column::category, entry.category);
    recordset_.writeField(column::name, entry.name);
    recordset_.writeField(column::address, entry.address);
    recordset_.writeField(column::iconPath, entry.iconPath);
    return writeBack();
}

Outcome Catalog::modifyProgram(const std::string& name, const Entry& changed)
{
    if (const auto opened = recordset_.open(nameLookup(name)); !opened)
        return opened;
    recordset_.writeField(column::name, changed.name);
    recordset_.writeField(column::category, changed.category);
    recordset_.writeField(column::path, changed.path);
    recordset_.writeField(column::iconPath, changed.iconPath);
    return writeBack();
}

Outcome Catalog::modifyWebsite(const std::string& name, const Entry& changed)
{
    if (const auto opened = recordset_.open(nameLookup(name)); !opened)
        return opened;
    recordset_.writeField(column::name, changed.name);
    recordset_.writeField(column::category, changed.category);
    recordset_.writeField(column::address, changed.address);
    return writeBack();
}

Outcome Catalog::remove(const std::string& name)
{
    const auto removed = recordset_.open(nameDelete(name));
    recordset_.close();
    return removed;
}

Entry Catalog::currentEntry() const
{
    return {recordset_.readField(column::category), recordset_.readField(column::name),
            recordset_.readField(column::path), recordset_.readField(column::iconPath),
            recordset_.readField(column::address)};
}

// The update decides: it fails when there was no row to write or the store refused it.
Outcome Catalog::writeBack()
{
    const bool written = recordset_.update();
    recordset_.close();
    return written ? Outcome() : Outcome(Failure{});
}

} // namespace corvella::catalog
