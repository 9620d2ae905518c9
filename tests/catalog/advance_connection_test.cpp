/*
 * Tests AdvanceConnection, which opens a catalogue connection ahead of time for a file and
 * password and hands it over through connectInto. The tests use the CatalogTest fixture's file,
 * password and connection.
 */
#include "catalog/advance_connection.h"
#include "catalog/catalogue_fixture.h"

#include <gtest/gtest.h>

namespace corvella::catalog::testing {
namespace {

class AdvanceConnectionTest : public CatalogTest {};

TEST_F(AdvanceConnectionTest, TheConnectionOpenedAheadIsTakenOverAndWorks)
{
    AdvanceConnection advance(file, password);
    ASSERT_TRUE(advance.connectInto(connection, file, password));
    EXPECT_FALSE(column(categoryListing("常用工具")).empty());
}

TEST_F(AdvanceConnectionTest, AskedForAnotherPasswordItConnectsAfresh)
{
    AdvanceConnection advance(file, password);
    // SetUp opened the fixture's connection, yet a hand-over refused for a different password
    // leaves it closed.
    EXPECT_FALSE(advance.connectInto(connection, file, "other"));
    EXPECT_FALSE(connection.isOpen());
}

TEST_F(AdvanceConnectionTest, AFileThatAppearsAfterTheAdvanceIsStillFound)
{
    const auto later = folder.file("later");
    AdvanceConnection advance(later, password);
    ASSERT_TRUE(createMenuFile(later, password, {program("常用工具", "终端")}));
    // The file is created only after the advance was made, and the hand-over still succeeds.
    EXPECT_TRUE(advance.connectInto(connection, later, password));
}

TEST_F(AdvanceConnectionTest, AnAdvanceNeverTakenIsWaitedForAndClosed)
{
    {
        AdvanceConnection advance(file, password);
    }
    // The advance is destroyed without being taken, and the same file can still be connected to
    // afterwards.
    EXPECT_TRUE(connection.connect(file, password));
}

} // namespace
} // namespace corvella::catalog::testing
