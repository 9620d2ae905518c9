// The recordset operations: opening, moving, reading, the two write paths and their failures.
#include "catalog/catalogue_fixture.h"

#include <functional>

namespace corvella::catalog::testing {
namespace {

using Names = std::vector<std::string>;

// The state that a failed or row-less open must leave behind. recordCount -1 marks no row set,
// unlike the 0 of an open empty one. Reads give empty text, and moves, writes and update refuse.
void expectClosedAndEmpty(Recordset& recordset)
{
    EXPECT_FALSE(recordset.isOpen());
    EXPECT_EQ(recordset.recordCount(), -1);
    EXPECT_EQ(recordset.readField(column::name), "");
    EXPECT_FALSE(recordset.moveFirst());
    EXPECT_FALSE(recordset.moveNext());
    EXPECT_FALSE(recordset.writeField(column::name, "x"));
    EXPECT_FALSE(recordset.update());
}

// Each case first opens a listing, so the failed open is shown to close what was open, not just
// leave a fresh recordset closed. Texts are matched as substrings because the engine's messages
// also name the offending token.
TEST_F(CatalogTest, AFailedOpenGivesTheProviderTextAndLeavesNothingToRead)
{
    struct Case {
        const char* what;
        std::function<Outcome(Recordset&)> open;
        const char* providerText;
    };
    const std::vector<Case> cases = {
        {"malformed",
         [](Recordset& r) {
             return r.open({"selec * from tovik", {}});
         },
         "syntax error"},
        {"missing table",
         [](Recordset& r) {
             return r.open({"select * from nowhere", {}});
         },
         "no such table"},
        {"missing column",
         [](Recordset& r) {
             return r.open({"select * from tovik where nothing = 1", {}});
         },
         "no such column"},
        {"unknown table", [](Recordset& r) { return r.openTable("nowhere"); }, "no such table"},
        {"table name is one name", [](Recordset& r) { return r.openTable("tovik\" where 1 --"); },
         "no such table"},
    };
    // The last case passes a quote and a comment marker to openTable. It must fail with "no such
    // table", so the whole string is looked up as one table name and is never run as SQL.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(recordset.open(categoryListing("常用工具")));
        const auto opened = c.open(recordset);
        ASSERT_FALSE(opened);
        const auto& text = opened.failure().providerText;
        EXPECT_NE(text.find(c.providerText), std::string::npos) << text;
        expectClosedAndEmpty(recordset);
    }
}

TEST_F(CatalogTest, OpeningWithoutAConnectionFailsWithAText)
{
    // Without a connection the open still fails with some text; only that the text is not empty is
    // fixed.
    connection.close();
    const auto opened = recordset.openTable(tableName);
    ASSERT_FALSE(opened);
    EXPECT_FALSE(opened.failure().providerText.empty());
    expectClosedAndEmpty(recordset);
}

TEST_F(CatalogTest, StatementsWithoutRowsRunAndLeaveTheRecordsetClosed)
{
    // The listing is open first, so a statement that returns no rows is shown to close it.
    ASSERT_TRUE(recordset.open(categoryListing("常用工具")));
    ASSERT_TRUE(recordset.open(programInsert("c", "inserted", "p", "i")));
    expectClosedAndEmpty(recordset);
    // stored() uses its own connection, so it sees the insert once the statement has run.
    recordset.close();
    EXPECT_EQ(stored().back().name, "inserted");
}

TEST_F(CatalogTest, MovesWalkTheStaticRowSetToItsEnd)
{
    ASSERT_TRUE(recordset.open(categoryListing("常用工具")));
    // The count is taken once at open. The row added afterwards through another connection does
    // not change it: the row set is a snapshot.
    EXPECT_EQ(recordset.recordCount(), 2);
    ASSERT_TRUE(addMenuEntry(file, password, program("常用工具", "added later")));
    EXPECT_EQ(recordset.recordCount(), 2);

    EXPECT_TRUE(recordset.moveFirst());
    EXPECT_EQ(recordset.readField(column::name), "终端");
    EXPECT_EQ(recordset.readField("名称"), "终端");
    EXPECT_EQ(recordset.readField("no such column"), "");
    // A Null field, an unknown column and the end position all read as empty text.
    EXPECT_EQ(recordset.readField(column::address), ""); // Null
    EXPECT_TRUE(recordset.moveNext());
    EXPECT_EQ(recordset.readField(column::name), "Editor");
    // moveNext from the last row still returns true and lands on the end; only a move beyond the
    // end fails.
    EXPECT_TRUE(recordset.moveNext()); // onto the end
    EXPECT_TRUE(recordset.atEnd());
    EXPECT_EQ(recordset.readField(column::name), "");
    EXPECT_FALSE(recordset.moveNext());
    EXPECT_TRUE(recordset.moveFirst());
    EXPECT_EQ(recordset.readField(column::name), "终端");

    // With an empty result the recordset is open with count 0 and already at the end, so neither
    // move succeeds.
    ASSERT_TRUE(recordset.open(categoryListing("nothing here")));
    EXPECT_EQ(recordset.recordCount(), 0);
    EXPECT_TRUE(recordset.atEnd());
    EXPECT_FALSE(recordset.moveFirst());
    EXPECT_FALSE(recordset.moveNext());
}

TEST_F(CatalogTest, WriteFieldStoresNullForEmptyTextAndRefusesWhatItCannotWrite)
{
    ASSERT_TRUE(recordset.open(nameLookup("终端")));
    EXPECT_FALSE(recordset.writeField("no such column", "x"));
    // Empty text is written as Null: the expected row below has no path, while its other fields
    // keep their stored values.
    EXPECT_TRUE(recordset.writeField(column::path, ""));
    EXPECT_TRUE(recordset.writeField(column::address, "addr"));
    EXPECT_EQ(recordset.readField(column::path), "");
    EXPECT_TRUE(recordset.update());
    // A second update with nothing pending still succeeds.
    EXPECT_TRUE(recordset.update()); // nothing pending
    EXPECT_EQ(stored().front(), (MenuEntry{"常用工具", "终端", std::nullopt, "icon.svg", "addr"}));

    EXPECT_TRUE(recordset.moveNext());
    EXPECT_TRUE(recordset.atEnd());
    EXPECT_FALSE(recordset.writeField(column::path, "x"));
    EXPECT_FALSE(recordset.update());

    // Rows that are not one table's rows cannot be written back.
    ASSERT_TRUE(recordset.open({"select \"名称\", length(\"名称\") as size from tovik", {}}));
    EXPECT_EQ(recordset.readField("size"), "2");
    EXPECT_FALSE(recordset.writeField(column::name, "x"));
    EXPECT_FALSE(recordset.addRow());
}

TEST_F(CatalogTest, OpeningDropsAPendingEditAndMovingOnWritesIt)
{
    const auto before = stored();
    ASSERT_TRUE(recordset.openTable(tableName));
    ASSERT_TRUE(recordset.writeField(column::name, "dropped"));
    // Opening again drops the pending "dropped" edit unwritten, and the table on disk is
    // unchanged.
    ASSERT_TRUE(recordset.openTable(tableName));
    EXPECT_EQ(recordset.readField(column::name), "终端");
    EXPECT_EQ(stored(), before);

    ASSERT_TRUE(recordset.writeField(column::name, "kept"));
    // Moving to another row writes the pending edit, as the stored first row shows.
    ASSERT_TRUE(recordset.moveNext());
    EXPECT_EQ(stored().front().name, "kept");
}

TEST_F(CatalogTest, AddedRowsStoreOnlyTheColumnsThatWereSet)
{
    // A table of its own with a default, so that "only set columns" can be seen.
    ASSERT_TRUE(
        recordset.open({"create table notes (\"名称\" text, kind text default 'plain')", {}}));
    ASSERT_TRUE(recordset.openTable("notes"));
    ASSERT_TRUE(recordset.addRow());
    // The added row is counted at once.
    EXPECT_EQ(recordset.recordCount(), 1);
    ASSERT_TRUE(recordset.writeField(column::name, "first"));
    ASSERT_TRUE(recordset.update());
    ASSERT_TRUE(recordset.open({"select * from notes", {}}));
    // "plain" shows that the insert named only 名称 and let the default fill kind, instead of
    // writing Null into it.
    EXPECT_EQ(recordset.readField("kind"), "plain");
}

TEST_F(CatalogTest, AddingAWebsiteAddsARowWithoutProgramPath)
{
    ASSERT_TRUE(catalog.addWebsite({.category = websiteCategory,
                                    .name = "O'Reilly",
                                    .iconPath = "globe.svg",
                                    .address = "https://oreilly.example/"}));
    ASSERT_TRUE(catalog.addWebsite(
        {.category = websiteCategory, .name = "no address", .iconPath = "globe.svg"}));
    EXPECT_FALSE(recordset.isOpen());
    const auto rows = stored();
    // The five initial rows plus the two websites, in the order added. The recordset is closed
    // after each add.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[5], (MenuEntry{websiteCategory, "O'Reilly", std::nullopt, "globe.svg",
                                  "https://oreilly.example/"}));
    EXPECT_EQ(rows[6].address, std::nullopt);
    // The lookup ignores case and finds the name with its apostrophe stored as it was given.
    EXPECT_EQ(column(nameLookup("o'reilly"), column::address), Names{"https://oreilly.example/"});
}

TEST_F(CatalogTest, ModifyingAProgramChangesOnlyTheFirstMatchingRow)
{
    ASSERT_TRUE(addMenuEntry(file, password, program("x", "EDITOR", "second")));
    // "editor" matches Editor at index 1 and the later EDITOR. Only the first in table order
    // changes; fields left unset come back as Null.
    ASSERT_TRUE(catalog.modifyProgram(
        "editor", {.category = "办公学习", .name = "Writer", .iconPath = "pen.svg"}));
    EXPECT_FALSE(recordset.isOpen());
    auto expected = initialEntries();
    expected[1] = {"办公学习", "Writer", std::nullopt, "pen.svg", std::nullopt};
    expected.push_back(program("x", "EDITOR", "second"));
    EXPECT_EQ(stored(), expected);

    const auto missing = catalog.modifyProgram("nobody", {"c", "n", "p", "i", ""});
    ASSERT_FALSE(missing);
    // A name that matches no row fails with an empty provider text and leaves the table unchanged.
    EXPECT_EQ(missing.failure().providerText, ""); // nothing for the window to show but its own
    EXPECT_EQ(stored(), expected);
}

// Failures are forced by the engine itself: a trigger that aborts and a NOT NULL column.
TEST_F(CatalogTest, AFailedUpdateCancelsTheEditAndLeavesTheRecordsetOpen)
{
    // The trigger aborts any update that sets 名称 to 'forbidden'. The strict table refuses Null
    // names; both failures come from the engine.
    ASSERT_TRUE(recordset.open({"create trigger guard before update on tovik "
                                "when new.\"名称\" = 'forbidden' "
                                "begin select raise(abort, 'refused'); end",
                                {}}));
    ASSERT_TRUE(recordset.open({"create table strict (\"名称\" text not null, note text)", {}}));
    ASSERT_TRUE(recordset.open({"insert into strict values ('only', 'n')", {}}));
    const auto before = stored();

    const auto refused = catalog.modifyProgram("Editor", {"c", "forbidden", "p", "i", ""});
    ASSERT_FALSE(refused);
    // When the engine refuses the change, modifyProgram fails with an empty provider text and
    // nothing is stored.
    EXPECT_EQ(refused.failure().providerText, "");
    EXPECT_EQ(stored(), before);

    ASSERT_TRUE(recordset.open(nameLookup("Editor")));
    ASSERT_TRUE(recordset.writeField(column::name, "forbidden"));
    // After the failed update the recordset stays open and the row reads back its stored values,
    // Editor and xedit.
    EXPECT_FALSE(recordset.update());
    EXPECT_TRUE(recordset.isOpen());
    EXPECT_EQ(recordset.readField(column::name), "Editor");
    EXPECT_EQ(recordset.readField(column::path), "xedit");
    EXPECT_EQ(stored(), before);

    ASSERT_TRUE(recordset.openTable("strict"));
    ASSERT_TRUE(recordset.writeField(column::name, ""));
    EXPECT_FALSE(recordset.update());
    EXPECT_TRUE(recordset.isOpen());
    EXPECT_EQ(recordset.readField(column::name), "only");

    ASSERT_TRUE(recordset.addRow());
    ASSERT_TRUE(recordset.writeField("note", "no name"));
    // The new row has no name, so the insert fails. The row is dropped: the count returns to 1,
    // the cursor is back on the existing row ('n') and nothing is left pending.
    EXPECT_FALSE(recordset.update());
    EXPECT_TRUE(recordset.isOpen());
    EXPECT_EQ(recordset.recordCount(), 1);
    EXPECT_EQ(recordset.readField("note"), "n");
    EXPECT_TRUE(recordset.update()); // nothing left pending

    ASSERT_TRUE(recordset.open({"select count(*) as n from strict where \"名称\" = 'only'", {}}));
    EXPECT_EQ(recordset.readField("n"), "1");
}

} // namespace
} // namespace corvella::catalog::testing
