/*
 * Tests applyDrop. It takes the text of a drop, fills an IntakePrefill and returns a DropOutcome
 * naming the editor to open, an optional placeholder icon source and two flags. The readers
 * applyDrop calls come in a DropReaders value. FakeFiles gives in-memory readers for the table
 * test, and fileDropReaders reads real files in a temporary folder in the last test. Every table
 * case starts from the same filled prefill, so a field a drop leaves alone is seen to stay.
 */
#include "intake/drop_rules.h"
#include "readers/shortcut_readers.h"
#include "support/host_files.h"
#include "support/temp_folder.h"
#include "support/user_locale.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace corvella::intake {
namespace {

// Readers over files that exist only here; a reader asked about any other file fails the
// test, so a drop that should read nothing is seen to read nothing.
struct FakeFiles {
    // Shell shortcuts and desktop launchers, keyed by dropped path. One lookup serves both reader
    // slots.
    std::map<std::string, readers::ShortcutInfo> shortcuts;
    std::map<std::string, std::string> internetShortcuts; // path → file bytes
    std::set<std::string> programs;                       // files the user may execute

    // The readers capture this by pointer, so the FakeFiles must outlive them. Here it is a
    // namespace-level constant.
    DropReaders readers() const
    {
        const auto shortcut = [this](const std::string& path) {
            const auto found = shortcuts.find(path);
            if (found == shortcuts.end()) {
                // A default ShortcutInfo is still returned after the failure, so applyDrop
                // finishes and the rest of the case is checked too.
                ADD_FAILURE() << "shortcut read: " << path;
                return readers::ShortcutInfo{};
            }
            return found->second;
        };
        return {
            .shellShortcut = shortcut,
            .desktopLauncher = shortcut,
            .internetShortcutAddress =
                [this](const std::string& path) {
                    const auto found = internetShortcuts.find(path);
                    if (found == internetShortcuts.end()) {
                        ADD_FAILURE() << "Internet shortcut read: " << path;
                        return std::optional<std::string>();
                    }
                    // Only the file lookup is faked. The real internetShortcutAddress parses the
                    // stored bytes, so the URL= line rules under test are the product's.
                    return readers::internetShortcutAddress(found->second);
                },
            .isProgramFile = [this](const std::string& path) { return programs.contains(path); }};
    }
};

// The shortcuts cover commands with and without arguments, no command, no folder, and a trailing
// or leading backslash. The launchers cover names, icons and web links. The Internet shortcuts
// differ in line endings and in whether URL= opens the file.
const FakeFiles files{
    .shortcuts =
        {
            {"/d/App.lnk", {.command = "C:\\Program Files\\App\\app.exe "}},
            {"/d/Args.LNK", {.command = "C:\\App\\app.exe -c D:\\conf\\my.settings.ini"}},
            {"/d/Switch.lnk", {.command = "C:\\App\\app.exe /S"}},
            {"/d/Broken.lnk", {}},
            {"/d/Bare.lnk", {.command = "app.exe "}},
            {"/d/Folder.lnk", {.command = "Apps\\"}},
            {"/d/Rooted.lnk", {.command = "\\app.exe "}},
            {"/d/firefox.desktop",
             {.command = "/usr/lib/firefox/firefox", .name = "Firefox", .iconSource = "firefox"}},
            {"/d/tool.desktop", {.command = "tool --fast"}},
            {"/d/plain.desktop",
             {.command = "/opt/plain/bin/plain.sh", .name = "", .iconSource = ""}},
            {"/d/debian.desktop",
             {.name = "Debian", .webLink = true, .websiteAddress = "https://www.debian.org/"}},
            {"/d/nowhere.desktop", {.webLink = true}},
        },
    .internetShortcuts =
        {
            {"/d/News.url", "[InternetShortcut]\r\nURL=http://news.example/\r\nIconIndex=0\r\n"},
            {"/d/Unix.URL", "[InternetShortcut]\nURL=http://unix.example/\n"},
            {"/d/First.url", "URL=http://first.example/\nIconIndex=0\n"},
        },
    .programs = {"/d/xterm", "/d/Tool-1.2-x86_64.AppImage", "/d/run.appimage", "/d/tool.sh"},
};

// Every field is filled, so any field a drop does not touch shows up unchanged in the
// expectations.
const IntakePrefill earlier{.name = "earlier",
                            .programPath = "earlier path",
                            .iconPath = "earlier.desktop",
                            .websiteAddress = "http://earlier.example/"};

// The defaults describe a drop that opens no editor, sets no placeholder and leaves both flags
// off, so document cases list only their prefill.
struct DropCase {
    const char* what;
    std::string dropped;
    IntakePrefill prefill;
    EditorToOpen editor = EditorToOpen::None;
    std::optional<std::string> placeholder{};
    bool closeRecordset = false;
    bool setAddMode = false;
};

// Every drop forgets the icon of an earlier launcher.
IntakePrefill withName(std::string name)
{
    // Copying earlier keeps its program path and website address unless a later helper replaces
    // them.
    IntakePrefill prefill = earlier;
    prefill.name = std::move(name);
    prefill.iconPath.clear();
    return prefill;
}

IntakePrefill withProgram(std::string name, std::string path)
{
    IntakePrefill prefill = withName(std::move(name));
    prefill.programPath = std::move(path);
    return prefill;
}

// Takes the prefill by value so it can wrap another helper's result.
IntakePrefill withLauncherIcon(IntakePrefill prefill, std::string icon)
{
    prefill.iconPath = std::move(icon);
    return prefill;
}

IntakePrefill withWebsite(std::string name, std::string address)
{
    IntakePrefill prefill = withName(std::move(name));
    prefill.websiteAddress = std::move(address);
    return prefill;
}

constexpr auto program = EditorToOpen::Program;

TEST(DropRulesTest, EachDropSetsThePrefillAndNamesTheEditor)
{
    // Shortcut names trace like this: for Args.LNK the command splits at its last backslash,
    // leaving my.settings.ini. Only the part before its first dot becomes the name, giving my.
    // When the command has no separator, or ends in one, the shortcut's file name is kept and no
    // placeholder is set. Shortcuts and launchers set both flags, direct programs only setAddMode,
    // and website drops neither. Several paths are read as one text: the name keeps the line break
    // and no editor opens.
    const DropCase cases[] = {
        {"executable, upper-case ending",
         "/d/Foo.EXE",
         withProgram("Foo", "/d/Foo.EXE"),
         program,
         {},
         false,
         true},
        {"executable, lower-case ending",
         "/d/Foo.exe",
         withProgram("Foo", "/d/Foo.exe"),
         program,
         {},
         false,
         true},
        {"mixed-case ending opens nothing, the name still loses .Exe", "/d/Foo.Exe",
         withName("Foo")},
        {"every .exe goes from the name",
         "/d/a.EXE.exe",
         withProgram("a", "/d/a.EXE.exe"),
         program,
         {},
         false,
         true},
        {"Windows path",
         "C:\\Tools\\Foo.exe",
         withProgram("Foo", "C:\\Tools\\Foo.exe"),
         program,
         {},
         false,
         true},
        {"shortcut without arguments", "/d/App.lnk",
         withProgram("app", "C:\\Program Files\\App\\app.exe "), program,
         "C:\\Program Files\\App\\app.exe ", true, true},
        {"shortcut with arguments: the name after their last backslash", "/d/Args.LNK",
         withProgram("my", "C:\\App\\app.exe -c D:\\conf\\my.settings.ini"), program,
         "C:\\App\\app.exe -c D:\\conf\\my.settings.ini", true, true},
        {"a slash in the arguments separates too", "/d/Switch.lnk",
         withProgram("S", "C:\\App\\app.exe /S"), program, "C:\\App\\app.exe /S", true, true},
        {"unreadable shortcut still opens the editor",
         "/d/Broken.lnk",
         withProgram("Broken.lnk", ""),
         program,
         {},
         true,
         true},
        {"target without a folder: one part only",
         "/d/Bare.lnk",
         withProgram("Bare.lnk", "app.exe "),
         program,
         {},
         true,
         true},
        {"an empty part at the end does not count",
         "/d/Folder.lnk",
         withProgram("Folder.lnk", "Apps\\"),
         program,
         {},
         true,
         true},
        {"an empty part at the start counts", "/d/Rooted.lnk", withProgram("app", "\\app.exe "),
         program, "\\app.exe ", true, true},
        {"launcher: its own name and icon", "/d/firefox.desktop",
         withLauncherIcon(withProgram("Firefox", "/usr/lib/firefox/firefox"), "firefox"), program,
         "firefox", true, true},
        {"launcher without name or icon, command without folder",
         "/d/tool.desktop",
         withProgram("tool.desktop", "tool --fast"),
         program,
         {},
         true,
         true},
        {"launcher with empty name and icon: taken from its command", "/d/plain.desktop",
         withProgram("plain", "/opt/plain/bin/plain.sh"), program, "/opt/plain/bin/plain.sh", true,
         true},
        {"launcher ending in other letter case is no launcher", "/d/x.Desktop",
         withName("x.Desktop")},
        {"web link launcher: the website editor with its name and address", "/d/debian.desktop",
         withWebsite("Debian", "https://www.debian.org/"), EditorToOpen::Website},
        {"web link launcher without URL=: the address of earlier drops stays", "/d/nowhere.desktop",
         withName("nowhere.desktop"), EditorToOpen::Website},
        {"program without an ending",
         "/d/xterm",
         withProgram("xterm", "/d/xterm"),
         program,
         {},
         false,
         true},
        {"AppImage: the ending leaves the name",
         "/d/Tool-1.2-x86_64.AppImage",
         withProgram("Tool-1.2-x86_64", "/d/Tool-1.2-x86_64.AppImage"),
         program,
         {},
         false,
         true},
        {"AppImage in other letter case",
         "/d/run.appimage",
         withProgram("run", "/d/run.appimage"),
         program,
         {},
         false,
         true},
        {"an executable script with an ending is a document", "/d/tool.sh", withName("tool.sh")},
        {"a file without an ending that may not be executed", "/d/notes", withName("notes")},
        {"Internet shortcut keeps .url in the name", "/d/News.url",
         withWebsite("News.url", "http://news.example/"), EditorToOpen::Website},
        {"bare line feeds: no line starts with URL=", "/d/Unix.URL", withName("Unix.URL"),
         EditorToOpen::Website},
        {"bare line feeds: the one line starts with URL=", "/d/First.url",
         withWebsite("First.url", "http://first.example/\nIconIndex=0\n"), EditorToOpen::Website},
        {"two executables at once", "/d/a.exe\r\n/d/b.exe\r\n", withName("b\r\n")},
        {"two programs at once", "/d/Tool.exe\r\n/d/xterm\r\n", withName("xterm\r\n")},
        {"document", "/d/a.txt", withName("a.txt")},
        {"no ending at all", "/d/README", withName("README")},
        {"a dot only in a folder name", "/d/my.exe/README", withName("README")},
    };
    // Each case starts from a fresh copy of earlier, and a failing case is named by its what text.
    for (const auto& c : cases) {
        IntakePrefill prefill = earlier;
        const DropOutcome outcome = applyDrop(c.dropped, prefill, files.readers());
        EXPECT_EQ(prefill.name, c.prefill.name) << c.what;
        EXPECT_EQ(prefill.programPath, c.prefill.programPath) << c.what;
        EXPECT_EQ(prefill.iconPath, c.prefill.iconPath) << c.what;
        EXPECT_EQ(prefill.websiteAddress, c.prefill.websiteAddress) << c.what;
        EXPECT_EQ(outcome.editor, c.editor) << c.what;
        EXPECT_EQ(outcome.placeholderIconSource, c.placeholder) << c.what;
        EXPECT_EQ(outcome.closeRecordset, c.closeRecordset) << c.what;
        EXPECT_EQ(outcome.setAddMode, c.setAddMode) << c.what;
    }
}

// Endings are told apart by A to Z alone, whatever the user's locale lowers letters to.
TEST(DropRulesTest, EndingsAreReadTheSameUnderATurkishLocale)
{
    const testing::UserCharacterLocale turkish(testing::turkishLocales);
    if (!turkish.active())
        GTEST_SKIP() << "no Turkish locale on this machine";
    IntakePrefill prefill = earlier;
    EXPECT_EQ(applyDrop("/d/run.appimage", prefill, files.readers()).editor, EditorToOpen::Program);
    EXPECT_EQ(prefill.name, "run");
    EXPECT_EQ(prefill.programPath, "/d/run.appimage");
}

// The .url sets the website, Foo.EXE the program path, Unix.URL finds no address and so leaves it,
// and a.txt only renames. Each field keeps the last value written to it.
TEST(DropRulesTest, PrefillKeepsWhatNoLaterDropWrote)
{
    IntakePrefill prefill;
    applyDrop("/d/News.url", prefill, files.readers());
    applyDrop("/d/Foo.EXE", prefill, files.readers());
    applyDrop("/d/Unix.URL", prefill, files.readers());
    applyDrop("/d/a.txt", prefill, files.readers());

    EXPECT_EQ(prefill.name, "a.txt");
    EXPECT_EQ(prefill.programPath, "/d/Foo.EXE");
    EXPECT_EQ(prefill.websiteAddress, "http://news.example/");
}

TEST(DropRulesTest, DroppedTextEndsEveryPathWithALineBreakOnlyWhenThereAreSeveral)
{
    EXPECT_EQ(droppedText({"/d/Foo.exe"}), "/d/Foo.exe");
    // With two or more paths each one ends in CR LF, which is why the multi-path table cases carry
    // a trailing line break.
    EXPECT_EQ(droppedText({"/d/a.exe", "/d/b.exe"}), "/d/a.exe\r\n/d/b.exe\r\n");

    IntakePrefill prefill = earlier;
    // An empty path list gives text that applyDrop treats as no drop: no editor opens and the name
    // stays.
    EXPECT_EQ(applyDrop(droppedText({}), prefill, files.readers()).editor, EditorToOpen::None);
    EXPECT_EQ(prefill.name, earlier.name);
}

TEST(FileDropReadersTest, DropsReadTheFilesTheyName)
{
    const testing::TempFolder folder;
    // These readers read files on disk, so the drops below go through the real shortcut, launcher
    // and execute checks.
    const DropReaders readers = fileDropReaders();
    IntakePrefill prefill;

    applyDrop(folder.write("News.url", "[InternetShortcut]\r\nURL=http://news.example/\r\n"),
              prefill, readers);
    EXPECT_EQ(prefill.websiteAddress, "http://news.example/");

    // Absolute on this system, with slashes: a launcher's values take backslashes as escapes.
    namespace fs = std::filesystem;
    const auto icon = folder.write("viewer.svg", "<svg/>");
    // The Exec path need not exist. Its %F field code must not reach programPath, as the check
    // below shows.
    const std::string view = folder.path().generic_string() + "/opt/viewer/view";
    const auto viewer =
        folder.write("viewer.desktop", "[Desktop Entry]\nName=Viewer\nExec=" + view +
                                           " %F\nIcon=" + fs::path(icon).generic_string() + "\n");
    const DropOutcome launcher = applyDrop(viewer, prefill, readers);
    EXPECT_EQ(prefill.name, "Viewer");
    // Compared as paths so the spelling of separators does not matter.
    EXPECT_EQ(fs::path(prefill.programPath), fs::path(view));
    EXPECT_EQ(fs::path(prefill.iconPath), fs::path(icon));
    ASSERT_TRUE(launcher.placeholderIconSource);
    EXPECT_EQ(fs::path(*launcher.placeholderIconSource), fs::path(icon));

    // A program without an ending counts when this user may execute it; Windows has no such
    // programs, nor execute bits.
    const auto program = folder.write("tool", "#!/bin/sh\n");
    // Freshly written, the file has no execute bit, so it counts as a document.
    EXPECT_EQ(applyDrop(program, prefill, readers).editor, EditorToOpen::None);
    if (testing::filesHavePosixModesAndLinks()) {
        // Adding the owner's execute bit turns the same file into a program, and it becomes the
        // program path.
        fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
        EXPECT_EQ(applyDrop(program, prefill, readers).editor, EditorToOpen::Program);
        EXPECT_EQ(prefill.programPath, program);
    }
    // A folder opens no editor, even though folders carry execute bits on POSIX systems.
    EXPECT_EQ(applyDrop(folder.path().string(), prefill, readers).editor, EditorToOpen::None);

    // An unreadable .lnk on disk ends like the table's Broken.lnk: its file name becomes the name
    // and the program path is emptied.
    applyDrop(folder.write("Broken.lnk", "not a link"), prefill, readers);
    EXPECT_EQ(prefill.name, "Broken.lnk");
    EXPECT_EQ(prefill.programPath, "");
}

} // namespace
} // namespace corvella::intake
