/*
 * Builds each catalogue statement as SQL text with placeholders plus the values that fill them, in
 * placeholder order. Table and column names go through quoteIdentifier. Equality compares under
 * the case-ignoring collation, and the searches use the connection's like(). Both must be
 * registered on the connection the statements run on.
 */
#include "catalog/statements.h"

#include "catalog/pinyin_matching.h"
#include "catalog/prepared_statement.h"
#include "catalog/unicode_matching.h"

namespace corvella::catalog {

namespace {

std::string quotedTable()
{
    return quoteIdentifier(tableName);
}

std::string quoted(const char* columnName)
{
    return quoteIdentifier(columnName);
}

// Equality as the product expects it: letter case never decides whether a name matches.
std::string equalsValue(const char* columnName)
{
    // The COLLATE clause makes the comparison itself ignore case, so a bound "abc" selects a
    // stored "ABC".
    return quoted(columnName) + " = ? COLLATE " + caseIgnoringCollation;
}

} // namespace

Statement categoryListing(const std::string& category)
{
    return {"Select * From " + quotedTable() + " where " + equalsValue(column::category),
            {category}};
}

Statement categoryListingLower(const std::string& category)
{
    return {"select * from " + quotedTable() + " where " + equalsValue(column::category),
            {category}};
}

Statement nameLookup(const std::string& name)
{
    return {"Select * From " + quotedTable() + " where " + equalsValue(column::name), {name}};
}

Statement nameSearch(const std::string& text)
{
    // The connection's like() ignores case for every letter and keeps "%" and "_" as wildcards.
    return {"select * from " + quotedTable() + " where " + quoted(column::name) +
                " like '%' || ? || '%'",
            {text}};
}

Statement entrySearch(const std::string& text)
{
    // Texts that do not qualify for pinyin matching get exactly the plain name search.
    if (!pinyinSearchText(text))
        return nameSearch(text);
    const std::string name = quoted(column::name);
    // The numbered placeholder ?1 lets both uses share one bound value, so the value list has a
    // single entry.
    const std::string nameMatches = name + " like '%' || ?1 || '%'";
    // The name-match expression is 1 for a direct match and 0 for a pinyin-only match. Sorting it
    // descending puts direct matches first, and rowid orders each group.
    return {"select * from " + quotedTable() + " where " + nameMatches + " or " +
                pinyinMatchFunction + "(" + name + ", ?1) order by " + nameMatches + " desc, rowid",
            {text}};
}

Statement programInsert(const std::string& category, const std::string& name,
                        const std::string& path, const std::string& iconPath)
{
    // The four values bind in the order the columns are listed here.
    return {"insert into " + quotedTable() + " (" + quoted(column::category) + ", " +
                quoted(column::name) + ", " + quoted(column::path) + ", " +
                quoted(column::iconPath) + ") values (?, ?, ?, ?)",
            {category, name, path, iconPath}};
}

Statement nameDelete(const std::string& name)
{
    return {"delete from " + quotedTable() + " where " + equalsValue(column::name), {name}};
}

} // namespace corvella::catalog
