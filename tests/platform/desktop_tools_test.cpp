/*
 * Tests the POSIX launcher, which maps Windows-style commands onto the running desktop's tools. A
 * Desktop is built from the desktop names and a predicate telling which programs are installed;
 * launchArguments turns a command line into an argument list and openArguments does the same for a
 * file to open. Cases cover preferring the named desktop's own tool, falling back to a known
 * installed tool, leaving unmapped commands split as written, reading unquoted program paths that
 * contain blanks, and opening documents through xdg-open.
 */
#include "platform/posix/posix_launcher.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace corvella::platform::posix {
namespace {

using Args = std::vector<std::string>;

// The installed set is moved into the predicate, so each Desktop keeps its own copy; program names
// match exactly.
Desktop machine(std::vector<std::string> names, std::set<std::string> installed)
{
    return {std::move(names), [installed = std::move(installed)](const std::string& program) {
                return installed.contains(program);
            }};
}

// The toolbar's own requests, as it issues them.
constexpr const char* displayPanel = "rundll32.exe shell32.dll,Control_RunDLL desk.cpl,,3";
constexpr const char* mousePanel = "rundll32.exe shell32.dll,Control_RunDLL main.cpl @0";
constexpr const char* volumeControl = "Sndvol32";

TEST(DesktopTools, TheRunningDesktopsOwnToolComesFirstThenTheFirstKnownOneInstalled)
{
    // An empty Args means no tool was found, as in the first case where nothing is installed.
    const struct {
        const char* machine;
        Desktop desktop;
        Args display, mouse, volume;
    } cases[] = {
        {"nothing installed", machine({"GNOME"}, {}), {}, {}, {}},
        {"GNOME",
         machine({"ubuntu", "GNOME"}, {"gnome-control-center", "pavucontrol"}),
         {"gnome-control-center", "display"},
         {"gnome-control-center", "mouse"},
         {"gnome-control-center", "sound"}},
        {"Plasma 6 with GNOME's panel installed too",
         machine({"KDE"}, {"gnome-control-center", "systemsettings", "kcmshell6"}),
         {"systemsettings", "kcm_kscreen"},
         {"systemsettings", "kcm_mouse"},
         {"systemsettings", "kcm_pulseaudio"}},
        {"Plasma 5 with only its module shell",
         machine({"KDE"}, {"kcmshell5"}),
         {"kcmshell5", "kcm_kscreen"},
         {"kcmshell5", "kcm_mouse"},
         {"kcmshell5", "kcm_pulseaudio"}},
        {"Xfce",
         machine({"XFCE"},
                 {"xfce4-display-settings", "xfce4-mouse-settings", "pavucontrol", "xfce4-mixer"}),
         {"xfce4-display-settings"},
         {"xfce4-mouse-settings"},
         {"pavucontrol"}},
        {"LXQt, desktop name in other letter case",
         machine({"lxqt"}, {"lxqt-config-monitor", "lxqt-config-input", "pavucontrol-qt"}),
         {"lxqt-config-monitor"},
         {"lxqt-config-input"},
         {"pavucontrol-qt"}},
        {"a window manager alone, tools of other desktops installed",
         machine({"i3"}, {"xfce4-display-settings", "lxqt-config-input", "pavucontrol-qt"}),
         {"xfce4-display-settings"},
         {"lxqt-config-input"},
         {"pavucontrol-qt"}},
        {"no desktop named, tools of two desktops",
         machine({}, {"lxqt-config-monitor", "gnome-control-center", "pavucontrol"}),
         {"gnome-control-center", "display"},
         {"gnome-control-center", "mouse"},
         {"pavucontrol"}},
    };
    for (const auto& c : cases) {
        // Labels any failure below with the case's name.
        SCOPED_TRACE(c.machine);
        EXPECT_EQ(launchArguments(displayPanel, c.desktop), c.display);
        EXPECT_EQ(launchArguments(mousePanel, c.desktop), c.mouse);
        EXPECT_EQ(openArguments(volumeControl, c.desktop), c.volume);
    }
}

TEST(DesktopTools, OnlyTheDisplayAndMousePanelsAndTheVolumeControlAreMapped)
{
    // No desktop named and both candidate tools installed, so every mapped request resolves.
    const auto everything = machine({}, {"gnome-control-center", "pavucontrol"});
    const Args display{"gnome-control-center", "display"};
    const Args mouse{"gnome-control-center", "mouse"};
    const Args volume{"pavucontrol"};
    const struct {
        const char* commandLine;
        Args expected;
    } runs[] = {
        {"RUNDLL32 SHELL32.DLL,Control_RunDLL DESK.CPL", display},
        {"C:\\Windows\\System32\\rundll32.exe shell32.dll,Control_RunDLL desk.cpl,,0", display},
        {"rundll32.exe shell32.dll,Control_RunDLL main.cpl", mouse},
        {"rundll32.exe shell32.dll,Control_RunDLL main.cpl,@0", mouse},
        // Other panels and rundll32 lines are left as written, to fail as any missing program.
        {"rundll32.exe shell32.dll,Control_RunDLL main.cpl @1",
         {"rundll32.exe", "shell32.dll,Control_RunDLL", "main.cpl", "@1"}},
        {"rundll32.exe shell32.dll,Control_RunDLL timedate.cpl",
         {"rundll32.exe", "shell32.dll,Control_RunDLL", "timedate.cpl"}},
        {"rundll32.exe user32.dll,LockWorkStation", {"rundll32.exe", "user32.dll,LockWorkStation"}},
        {"desk.cpl", {"desk.cpl"}},
        {"sndvol32.exe", {"sndvol32.exe"}},
    };
    for (const auto& run : runs)
        EXPECT_EQ(launchArguments(run.commandLine, everything), run.expected) << run.commandLine;

    const struct {
        const char* file;
        Args expected;
    } opens[] = {
        {"sndvol32.exe", volume},
        {"C:\\WINDOWS\\system32\\SNDVOL32.EXE", volume},
        {"sndvol", {"xdg-open", "sndvol"}},
        {"/home/u/Sndvol32 notes.txt", {"xdg-open", "/home/u/Sndvol32 notes.txt"}},
        {"", {}},
    };
    for (const auto& open : opens)
        EXPECT_EQ(openArguments(open.file, everything), open.expected) << open.file;
}

TEST(RunProgram, AnUnquotedProgramPathWithBlanksIsFoundAsTheSystemFindsIt)
{
    const testing::TempFolder folder;
    const std::string tool = folder.write("My Tools/app x", "#!/bin/sh\n");
    const std::string first = folder.write("Two Words/run", "#!/bin/sh\n");
    const std::string near = folder.file("My");
    // An unquoted line is read as a run of leading words naming an existing file, then its
    // arguments; when no such file exists, as for "My Tools/none", it splits at every blank, while
    // quotes keep a path whole whether or not it exists; leading blanks are dropped.
    const struct {
        std::string commandLine;
        Args expected;
    } runs[] = {
        {tool, {tool}},
        {tool + " -v \"a b\"", {tool, "-v", "a b"}},
        {"  " + first + " x2", {first, "x2"}},
        {near + " Tools/none -v", {near, "Tools/none", "-v"}},
        {"\"" + near + " Tools/app x\" -v", {near + " Tools/app x", "-v"}},
        {"xterm -e top", {"xterm", "-e", "top"}},
    };
    for (const auto& run : runs)
        EXPECT_EQ(launchArguments(run.commandLine, {}), run.expected) << run.commandLine;
}

TEST(OpenThroughShell, RunsAProgramAndOpensADocument)
{
    const testing::TempFolder folder;
    const std::string program = folder.write("tool", "#!/bin/sh\n");
    const std::string document = folder.write("notes.txt", "notes");
    // Made executable so that it runs as itself; the plain document and the folder path both go to
    // xdg-open.
    std::filesystem::permissions(program, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);

    EXPECT_EQ(openArguments(program, {}), Args{program});
    EXPECT_EQ(openArguments(document, {}), (Args{"xdg-open", document}));
    EXPECT_EQ(openArguments(folder.file(""), {}), (Args{"xdg-open", folder.file("")}));
}

} // namespace
} // namespace corvella::platform::posix
