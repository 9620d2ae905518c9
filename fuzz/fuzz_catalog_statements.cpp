// The catalogue's lookups and searches with any value a user can type or a file can carry.
// Values are bound, never spliced, so no value may change what a statement does: each one
// selects exactly the rows its rule names and leaves the table as it was.
#include "catalog/catalog.h"
#include "catalog/menu_file.h"
#include "catalog/pinyin_matching.h"
#include "catalog/prepared_statement.h"
#include "catalog/unicode_matching.h"
#include "fuzz_support.h"

#include <functional>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

using namespace corvella;
using catalog::MenuEntry;

// Names that stress matching: other cases, other scripts, Han characters with several readings
// beside Latin words and digits, wildcard and quote characters, stray bytes, an empty text and
// Null.
std::vector<MenuEntry> startingEntries()
{
    const auto program = [](const char* category, std::optional<std::string> name) {
        return MenuEntry{category, std::move(name), "prog", "icon.svg", std::nullopt};
    };
    return {
        program("常用工具", "终端"),
        program("常用工具", "Editor"),
        program("常用工具", "EDITOR"),
        program("办公学习", "Äpfel zählen"),
        program("Tools", "Σοφία"),
        program("常用工具", "计算器"),
        program("音乐聊天", "QQ2024 音乐"),
        program("办公学习", "银行 Visual Studio Code"),
        program("tools", "100% _sure_"),
        program("TOOLS", "O'Brien \"quoted\" `ticks`"),
        program("", ""),
        program("stray", std::string("a\0b\xff\xc3(", 6)),
        program("stray", std::nullopt),
        {catalog::websiteCategory, "Debian", std::nullopt, "globe.svg", "https://www.debian.org/"},
    };
}

using Row = std::vector<catalog::Value>;

// The table as stored, rowids included, read past the recordset.
std::vector<Row> storedRows(sqlite3* db)
{
    catalog::PreparedStatement select(db, "select rowid, * from tovik order by rowid");
    fuzz::require(select.valid(), "the table can be read");
    std::vector<Row> rows;
    while (select.step() == SQLITE_ROW) {
        Row row;
        for (int column = 0; column < select.columnCount(); ++column)
            row.push_back(select.value(column));
        rows.push_back(std::move(row));
    }
    return rows;
}

class Catalogue {
public:
    Catalogue()
    {
        const std::string file = fuzz::scratchFolder().filePath("menu").toStdString();
        fuzz::require(catalog::createMenuFile(file, password, startingEntries()),
                      "the catalogue is made");
        fuzz::require(connection.connect(file, password), "the catalogue opens");
        before = storedRows(connection.handle());
    }

    static constexpr const char* password = "fuzz-password";
    catalog::Connection connection;
    catalog::Recordset recordset{connection};
    std::vector<Row> before;
};

Catalogue& catalogue()
{
    static Catalogue instance;
    return instance;
}

// One column of every row a statement selects, read the way the windows read them.
std::vector<std::string> selected(Catalogue& c, const catalog::Statement& statement,
                                  const char* column)
{
    fuzz::require(static_cast<bool>(c.recordset.open(statement)),
                  "a lookup or search runs, telling the user nothing");
    std::vector<std::string> values;
    c.recordset.moveFirst();
    for (int count = c.recordset.recordCount(); count > 0; --count) {
        values.push_back(c.recordset.readField(column));
        c.recordset.readField("no such column");
        c.recordset.moveNext();
    }
    c.recordset.close();
    return values;
}

// The same column of the starting rows that `rule` accepts, by the matching rules themselves.
std::vector<std::string> expected(const char* column,
                                  const std::function<bool(const std::string&)>& rule)
{
    std::vector<std::string> values;
    for (const MenuEntry& entry : startingEntries()) {
        const auto& tested =
            std::string_view(column) == catalog::column::category ? entry.category : entry.name;
        if (tested && rule(*tested))
            values.push_back(*tested);
    }
    return values;
}

} // namespace

// Making the keyed catalogue takes the key derivation twice; it belongs to no input's time.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    catalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Catalogue& c = catalogue();
    FuzzedDataProvider input(data, size);
    const int which = input.ConsumeIntegralInRange(0, 4);
    const std::string value = input.ConsumeRemainingBytesAsString();
    const auto equal = [&](const std::string& text) {
        return catalog::compareIgnoringCase(text, value) == 0;
    };
    const auto contains = [&](const std::string& text) {
        return catalog::likeIgnoringCase("%" + value + "%", text);
    };

    using catalog::column::category;
    using catalog::column::name;
    switch (which) {
    case 0:
        fuzz::require(selected(c, catalog::categoryListing(value), category) ==
                          expected(category, equal),
                      "a category listing selects that category");
        break;
    case 1:
        fuzz::require(selected(c, catalog::categoryListingLower(value), category) ==
                          expected(category, equal),
                      "a category listing selects that category");
        break;
    case 2:
        fuzz::require(selected(c, catalog::nameLookup(value), name) == expected(name, equal),
                      "a name lookup selects that name");
        break;
    case 3:
        fuzz::require(selected(c, catalog::nameSearch(value), name) == expected(name, contains),
                      "a name search selects the names holding the text");
        break;
    default: {
        auto found = expected(name, contains);
        for (const auto& spelt : expected(name, [&](const std::string& text) {
                 return !contains(text) && catalog::pinyinMatches(text, value);
             }))
            found.push_back(spelt);
        fuzz::require(selected(c, catalog::entrySearch(value), name) == found,
                      "the search box lists the names holding the text, then those it spells");
        break;
    }
    }
    fuzz::require(sqlite3_total_changes(c.connection.handle()) == 0 &&
                      storedRows(c.connection.handle()) == c.before,
                  "a lookup or search leaves the table unchanged");
    return 0;
}
