#pragma once

#include "catalog/recordset.h"
#include "catalog/statements.h"

#include <string>
#include <variant>
#include <vector>

namespace corvella::catalog {

// An entry as the windows see it: a column holding Null reads as an empty text.
struct Entry {
    std::string category{};
    std::string name{};
    std::string path{};
    std::string iconPath{};
    std::string address{};

    bool operator==(const Entry&) const = default;
};

// What the windows do with the catalogue, each operation a whole: it opens the one recordset,
// does its work and leaves the recordset closed. A failure carries the store's own words when
// the store gave any; an update that changes no row (no such entry, a refused write) fails
// with an empty text, and the windows then show only their own message.
class Catalog {
public:
    explicit Catalog(Recordset& recordset) : recordset_(recordset) {}

    // Every entry the statement lists, in its order.
    std::variant<std::vector<Entry>, Failure> entries(const Statement& statement);
    // The first entry of that name, letter case ignored; an empty entry when there is none.
    std::variant<Entry, Failure> entryNamed(const std::string& name);

    // Category, name, path and icon path of `entry`.
    Outcome addProgram(const Entry& entry);
    // Category, name, address and icon path of `entry`, through the table.
    Outcome addWebsite(const Entry& entry);
    // The first entry named `name` takes the name, category, path and icon path of `changed`.
    Outcome modifyProgram(const std::string& name, const Entry& changed);
    // The first entry named `name` takes the name, category and address of `changed`.
    Outcome modifyWebsite(const std::string& name, const Entry& changed);
    // Every entry of that name, letter case ignored.
    Outcome remove(const std::string& name);

private:
    Entry currentEntry() const;
    Outcome writeBack();

    Recordset& recordset_;
};

} // namespace corvella::catalog
