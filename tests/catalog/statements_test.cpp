// The product's statements against a real catalogue: which rows they select, store or remove.
#include "catalog/catalogue_fixture.h"

namespace corvella::catalog::testing {
namespace {

using Names = std::vector<std::string>;

TEST_F(CatalogTest, BothCategoryListingsSelectTheSameRows)
{
    // Listing is equality ignoring case, not a part match, so "常用" and "" find nothing; both
    // statements must agree on every case.
    const std::vector<std::pair<std::string, Names>> cases = {
        {"常用工具", {"终端", "Editor"}},
        {"TOOLS", {"Σοφία"}},
        {websiteCategory, {"Debian"}},
        {"常用", {}},
        {"", {}},
    };
    for (const auto& [category, names] : cases) {
        EXPECT_EQ(column(categoryListing(category)), names) << category;
        EXPECT_EQ(column(categoryListingLower(category)), names) << category;
    }
}

TEST_F(CatalogTest, NameSearchFindsPartsIgnoringCaseWithWildcards)
{
    // "_____" needs at least five characters, so the two-character 终端 drops out; an empty text
    // matches all five rows in table order.
    const std::vector<std::pair<std::string, Names>> cases = {
        {"", {"终端", "Editor", "Äpfel zählen", "Σοφία", "Debian"}},
        {"端", {"终端"}},
        {"EDIT", {"Editor"}},
        {"ÄPFEL", {"Äpfel zählen"}},
        {"ΟΦΊ", {"Σοφία"}},
        {"d_t", {"Editor"}},
        {"d%n", {"Debian"}},
        {"_____", {"Editor", "Äpfel zählen", "Σοφία", "Debian"}},
        {"nowhere", {}},
    };
    for (const auto& [text, names] : cases)
        EXPECT_EQ(column(nameSearch(text)), names) << text;
}

TEST_F(CatalogTest, NameLookupFindsEveryCaseVariantInTableOrder)
{
    ASSERT_TRUE(addMenuEntry(file, password, program("x", "EDITOR", "second")));
    // Both case variants are found, in table order, as their paths show.
    EXPECT_EQ(column(nameLookup("editor"), column::path), (Names{"xedit", "second"}));
}

TEST_F(CatalogTest, ProgramInsertStoresEmptyBoxesAsZeroLengthTexts)
{
    // programInsert keeps empty boxes as zero-length texts; only the address it does not take
    // stays Null, unlike writeField, which stores Null for empty text.
    ASSERT_TRUE(recordset.open(programInsert("", "blank", "", "")));
    EXPECT_FALSE(recordset.isOpen());
    EXPECT_EQ(stored().back(), (MenuEntry{"", "blank", "", "", std::nullopt}));
}

TEST_F(CatalogTest, NameDeleteRemovesEveryCaseVariantAndNothingElse)
{
    for (const char* name : {"EDITOR", "editor", "Editors", "ΣΟΦΊΑ"})
        ASSERT_TRUE(addMenuEntry(file, password, program("x", name)));
    // Deletion removes every variant equal ignoring case; "Editors" is longer, so it is not equal
    // and stays.
    ASSERT_TRUE(recordset.open(nameDelete("eDiToR")));
    ASSERT_TRUE(recordset.open(nameDelete("σοφία")));
    recordset.close();
    Names left;
    for (const auto& entry : stored())
        left.push_back(*entry.name);
    EXPECT_EQ(left, (Names{"终端", "Äpfel zählen", "Debian", "Editors"}));
}

// Values that once ended a quoted literal early, or that stress the engine, are plain values.
TEST_F(CatalogTest, AwkwardValuesAreStoredAndFoundExactlyWithoutTouchingOtherRows)
{
    // Quotes, brackets, statement text, an embedded NUL byte (the length 9 keeps it and the bytes
    // after it) and a 10001-character name must all go in and come back as plain values.
    const std::vector<std::string> values = {
        "O'Brien's tool",
        "say \"hi\" [now]",
        "'); DROP TABLE \"tovik\"; --",
        std::string("junk\0\x01\xff\xc3(", 9),
        std::string(10000, 'n') + "ä",
    };
    const auto before = stored();
    for (const auto& value : values) {
        SCOPED_TRACE(value.substr(0, 40));
        ASSERT_TRUE(recordset.open(programInsert("awkward", value, value, value)));
        EXPECT_EQ(column(nameLookup(value), column::path), Names{value});
        EXPECT_EQ(column(nameSearch(value)), Names{value});
        EXPECT_EQ(column(categoryListing("awkward"), column::iconPath), Names{value});

        // Removing the value must restore the table exactly, so no other row was touched.
        ASSERT_TRUE(recordset.open(nameDelete(value)));
        EXPECT_EQ(stored(), before);
    }
}

} // namespace
} // namespace corvella::catalog::testing
