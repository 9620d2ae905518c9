/*
 * Checks the desktop entry reader: readDesktopEntry picks the [Desktop Entry] group and the Name
 * that fits a locale, DesktopFile::parse resolves escapes and keeps groups apart, and
 * stripExecFieldCodes removes % field codes from an Exec command line.
 */
#include "readers/desktop_entry.h"

#include <gtest/gtest.h>

namespace corvella::readers {
namespace {

TEST(DesktopEntryTest, ReadsTheLauncherGroup)
{
    // The text opens with extra bytes and a comment and uses CRLF line ends. Another group with
    // its own Name comes first, and Type's '=' has spaces around it. None of this may change what
    // is read from the launcher group.
    const std::string text = "\xEF\xBB\xBF# made by hand\r\n"
                             "[Desktop Action New]\r\n"
                             "Name=Not this one\r\n"
                             "\r\n"
                             "[Desktop Entry]\r\n"
                             "Type = Application\r\n"
                             "Name=Editor\r\n"
                             "Name[zh_CN]=编辑器\r\n"
                             "Name[zh]=编辑\r\n"
                             "Name[sr@latin]=Urednik\r\n"
                             "  # an indented comment\r\n"
                             "Exec=\"/opt/My Editor/edit\" --new %F\r\n"
                             "Icon=/opt/My Editor/edit.png\r\n";
    // zh_CN.UTF-8 takes Name[zh_CN], zh_TW falls back to Name[zh], and sr_RS@latin takes
    // Name[sr@latin]. A locale with no matching key, or an empty one, gets the plain Name.
    const struct {
        const char* locale;
        const char* name;
    } cases[] = {
        {"zh_CN.UTF-8", "编辑器"},  {"zh_TW", "编辑"},         {"zh", "编辑"},
        {"sr_RS@latin", "Urednik"}, {"de_DE.UTF-8", "Editor"}, {"", "Editor"},
    };
    for (const auto& c : cases) {
        const auto entry = readDesktopEntry(text, c.locale);
        ASSERT_TRUE(entry) << c.locale;
        EXPECT_EQ(entry->name, c.name) << c.locale;
        EXPECT_EQ(entry->type, "Application");
        EXPECT_EQ(entry->exec, "\"/opt/My Editor/edit\" --new %F");
        EXPECT_EQ(entry->icon, "/opt/My Editor/edit.png");
    }
}

TEST(DesktopEntryTest, ValuesResolveTheirEscapes)
{
    // A line without '=' is skipped, a key repeated in one group keeps its last value, and the
    // same key in another group stays separate.
    const DesktopFile file = DesktopFile::parse("[G]\n"
                                                "Escapes=a\\sb\\nc\\td\\re\\\\f\n"
                                                "List=one\\;two;\n"
                                                "Trailing=ends with backslash\\\n"
                                                "Later=first\n"
                                                "Later=second\n"
                                                "no equals sign here\n"
                                                "[Other]\n"
                                                "Escapes=elsewhere\n");

    // \s becomes a space and a doubled backslash becomes one. In List, \; stays as written, and a
    // lone backslash at the end is kept.
    EXPECT_EQ(file.value("G", "Escapes"), "a b\nc\td\re\\f");
    EXPECT_EQ(file.value("G", "List"), "one\\;two;");
    EXPECT_EQ(file.value("G", "Trailing"), "ends with backslash\\");
    EXPECT_EQ(file.value("G", "Later"), "second");
    EXPECT_EQ(file.value("Other", "Escapes"), "elsewhere");
    EXPECT_FALSE(file.value("G", "Missing"));
    EXPECT_FALSE(file.value("Missing", "Escapes"));
}

// A group header alone makes a launcher, but keys before any group or only under other groups do
// not.
TEST(DesktopEntryTest, TextWithoutTheLauncherGroupIsNoLauncher)
{
    EXPECT_FALSE(readDesktopEntry("", ""));
    EXPECT_FALSE(readDesktopEntry("Name=Loose key\n[Other]\nName=x\n", ""));
    EXPECT_TRUE(readDesktopEntry("[Desktop Entry]\n", ""));
}

TEST(ExecFieldCodesTest, LeaveTheCommandLine)
{
    const struct {
        const char* exec;
        const char* command;
    } cases[] = {
        {"gedit %U", "gedit"},
        {"vlc --started-from-file %U --no-fullscreen", "vlc --started-from-file --no-fullscreen"},
        {"app %f %F %u %d %D %n %N %i %c %k %v %m", "app"},
        {"printf 100%%", "printf 100%"},
        {"app --file=%f", "app --file="},
        {"\"/opt/My App/run\" %F", "\"/opt/My App/run\""},
        {"app trailing%", "app trailing%"},
        {"", ""},
    };
    // A code goes together with the space before it, %% becomes one %, a code inside a word leaves
    // the rest of the word, and a % at the very end stays.
    for (const auto& c : cases)
        EXPECT_EQ(stripExecFieldCodes(c.exec), c.command) << c.exec;
}

} // namespace
} // namespace corvella::readers
