// The corvella-catalog command-line tool, run as its own process.
#include "catalog/menu_file.h"
#include "support/temp_folder.h"
#include "support/tool_run.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace corvella::catalog {
namespace {

// Handed to the tool through the environment variable given in runTool, so every file the tool
// must open is made with this password.
constexpr const char* password = "tool-password";

using corvella::testing::ToolRun;

// Runs the built tool as a separate process; the executable comes from the CORVELLA_CATALOG_TOOL
// definition.
ToolRun runTool(const QStringList& arguments)
{
    return corvella::testing::runTool(CORVELLA_CATALOG_TOOL, arguments, "CORVELLA_CATALOG_PASSWORD",
                                      password);
}

class CatalogToolTest : public ::testing::Test {
protected:
    corvella::testing::TempFolder folder;
    QString file(const char* name) const { return QString::fromStdString(folder.file(name)); }
};

TEST_F(CatalogToolTest, BadInputIsRefusedWithOneLineAndChangesNothing)
{
    // menu holds one entry under the tool's password, other uses a different password, and text is
    // not a catalogue, so the cases can reach each kind of unusable file.
    ASSERT_TRUE(createMenuFile(folder.file("menu"), password, {{"c", "n", "p", "i", {}}}));
    ASSERT_TRUE(createMenuFile(folder.file("other"), "another password"));
    folder.write("text", "not a catalogue\n");
    const std::string before = corvella::testing::readFile(folder.file("menu"));

    // Each case is either malformed arguments or a file the tool cannot use: no command, an
    // unknown command, missing arguments, creating over an existing file, an unknown or incomplete
    // option, an extra word, or a missing, other-password or non-catalogue file.
    const std::vector<QStringList> cases = {
        {},
        {"remove", file("menu")},
        {"create"},
        {"create", file("menu")},
        {"create", file("new"), "--force"},
        {"add", file("menu"), "category"},
        {"add", file("menu"), "category", "name", "--path"},
        {"add", file("menu"), "category", "name", "--colour", "red"},
        {"add", file("menu"), "category", "name", "extra"},
        {"add", file("missing"), "category", "name"},
        {"add", file("other"), "category", "name"},
        {"add", file("text"), "category", "name"},
        {"list"},
        {"list", file("missing")},
        {"list", file("other")},
        {"list", file("menu"), "--demo"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, "");
        // rfind with position 0 checks that the message starts with the tool's prefix.
        EXPECT_EQ(run.errors.rfind("corvella-catalog: ", 0), 0u) << run.errors;
        // Exactly one newline, so each refusal is a single line.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1);
    }
    // The menu file must be unchanged byte for byte, and the refused create and add must not leave
    // a new or missing file behind.
    EXPECT_EQ(corvella::testing::readFile(folder.file("menu")), before);
    EXPECT_FALSE(std::filesystem::exists(folder.file("new")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
}

TEST_F(CatalogToolTest, CreatesAddsAndListsTabSeparatedRows)
{
    // --demo fills the new catalogue with sample entries. The listing below counts nine rows:
    // eight from the demo plus the one added here.
    EXPECT_EQ(runTool({"create", file("menu"), "--demo"}).exitCode, 0);
    // A website entry, given with the --address= form and a separate --icon value; its path field
    // stays empty in the listing.
    EXPECT_EQ(runTool({"add", file("menu"), "网站收藏", "It's here", "--address=https://x.example/",
                       "--icon", "globe.svg"})
                  .exitCode,
              0);
    const ToolRun list = runTool({"list", file("menu")});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.errors, "");
    EXPECT_EQ(std::count(list.output.begin(), list.output.end(), '\n'), 9);
    // Fields run category, name, path, icon, address, separated by tabs, so a program row ends in
    // a tab before its empty address.
    EXPECT_EQ(list.output.substr(0, list.output.find('\n') + 1),
              "常用工具\t终端\txterm\t/usr/share/pixmaps/xterm-color_32x32.xpm\t\n");
    EXPECT_NE(list.output.find("网站收藏\tDebian\t\tglobe.svg\thttps://www.debian.org/\n"),
              std::string::npos);
    EXPECT_TRUE(list.output.ends_with("网站收藏\tIt's here\t\tglobe.svg\thttps://x.example/\n"));

    // An empty catalogue lists as no output at all.
    EXPECT_EQ(runTool({"create", file("empty")}).exitCode, 0);
    EXPECT_EQ(runTool({"list", file("empty")}).output, "");
}

// A two-file drop stores a name with CR LF; paths may hold tabs and backslashes. Every entry
// still lists as one row of five fields.
TEST_F(CatalogToolTest, ListEscapesSeparatorsSoEveryEntryIsOneRow)
{
    ASSERT_TRUE(createMenuFile(
        folder.file("menu"), password,
        {{"常用工具", "a.exe\r\nb.exe", "C:\\Tools\\a.exe", "tab\there", std::nullopt},
         {"其他分类", "line\nbreak", "\\n is no newline", "", {}}}));
    const ToolRun list = runTool({"list", file("menu")});
    EXPECT_EQ(list.exitCode, 0);
    // Traced: CR LF becomes the two-character escapes backslash r and backslash n, each backslash
    // is doubled, and a tab becomes backslash t, so the first entry stays five fields on one line.
    // A literal backslash n in the second path becomes a doubled backslash and n, so it cannot be
    // read as an escaped newline.
    EXPECT_EQ(list.output, "常用工具\ta.exe\\r\\nb.exe\tC:\\\\Tools\\\\a.exe\ttab\\there\t\n"
                           "其他分类\tline\\nbreak\t\\\\n is no newline\t\t\n");
}

TEST_F(CatalogToolTest, HelpNamesEveryCommandAndTheEscapesOfTheList)
{
    // All three spellings of help must write to output rather than errors and exit with 0.
    for (const char* word : {"help", "--help", "-h"}) {
        const ToolRun run = runTool({word});
        EXPECT_EQ(run.exitCode, 0) << word;
        EXPECT_EQ(run.errors, "") << word;
        for (const char* text : {"create FILE", "add FILE", "list FILE", "\\t, \\r, \\n and \\\\"})
            EXPECT_NE(run.output.find(text), std::string::npos) << word << ": " << text;
    }
}

} // namespace
} // namespace corvella::catalog
