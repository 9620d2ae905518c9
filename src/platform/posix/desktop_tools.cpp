/*
 * Maps the Windows ways of opening the display, mouse and volume tools onto this machine's desktop
 * settings programs. controlPanelTool and shellTool recognise a Windows command line or a file
 * opened through the shell. desktopToolArguments then picks a row from the fixed toolCommands
 * table, testing each program against the Desktop description that Desktop::current builds from
 * XDG_CURRENT_DESKTOP and PATH. Program and applet names are compared without regard to ASCII
 * case, and the table's order is the order of preference.
 */
#include "platform/posix/desktop_tools.h"

#include "common/ascii_case.h"
#include "common/file_paths.h"

#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace corvella::platform::posix {

namespace {

struct ToolCommand {
    DesktopTool tool;
    std::string_view desktop; // as XDG_CURRENT_DESKTOP names it; empty: belongs to none
    std::vector<std::string> arguments;
};

// Plasma 6 names its programs without a number, Plasma 5 with one; gnome-control-center refuses
// to run outside GNOME, which is why the running desktop is asked first.
const std::vector<ToolCommand>& toolCommands()
{
    using enum DesktopTool;
    // Order matters twice. Within one desktop, the first installed row wins. Rows with an empty
    // desktop are tried only in the fallback pass, which scans the whole table from the top, so
    // pavucontrol comes before every desktop's own volume tool there.
    static const std::vector<ToolCommand> commands = {
        {DisplaySettings, "GNOME", {"gnome-control-center", "display"}},
        {DisplaySettings, "KDE", {"systemsettings", "kcm_kscreen"}},
        {DisplaySettings, "KDE", {"systemsettings5", "kcm_kscreen"}},
        {DisplaySettings, "KDE", {"kcmshell6", "kcm_kscreen"}},
        {DisplaySettings, "KDE", {"kcmshell5", "kcm_kscreen"}},
        {DisplaySettings, "XFCE", {"xfce4-display-settings"}},
        {DisplaySettings, "LXQt", {"lxqt-config-monitor"}},
        {DisplaySettings, "MATE", {"mate-display-properties"}},
        {DisplaySettings, "X-Cinnamon", {"cinnamon-settings", "display"}},
        {MouseSettings, "GNOME", {"gnome-control-center", "mouse"}},
        {MouseSettings, "KDE", {"systemsettings", "kcm_mouse"}},
        {MouseSettings, "KDE", {"systemsettings5", "kcm_mouse"}},
        {MouseSettings, "KDE", {"kcmshell6", "kcm_mouse"}},
        {MouseSettings, "KDE", {"kcmshell5", "kcm_mouse"}},
        {MouseSettings, "XFCE", {"xfce4-mouse-settings"}},
        {MouseSettings, "LXQt", {"lxqt-config-input"}},
        {MouseSettings, "MATE", {"mate-mouse-properties"}},
        {MouseSettings, "X-Cinnamon", {"cinnamon-settings", "mouse"}},
        {VolumeControl, "", {"pavucontrol"}},
        {VolumeControl, "", {"pavucontrol-qt"}},
        {VolumeControl, "GNOME", {"gnome-control-center", "sound"}},
        {VolumeControl, "KDE", {"systemsettings", "kcm_pulseaudio"}},
        {VolumeControl, "KDE", {"systemsettings5", "kcm_pulseaudio"}},
        {VolumeControl, "KDE", {"kcmshell6", "kcm_pulseaudio"}},
        {VolumeControl, "KDE", {"kcmshell5", "kcm_pulseaudio"}},
        {VolumeControl, "XFCE", {"pavucontrol"}},
        {VolumeControl, "XFCE", {"xfce4-mixer"}},
        {VolumeControl, "LXQt", {"pavucontrol-qt"}},
        {VolumeControl, "MATE", {"mate-volume-control"}},
        {VolumeControl, "X-Cinnamon", {"cinnamon-settings", "sound"}},
    };
    return commands;
}

// Lowered so that, for example, "RunDll32.EXE" compares equal to "rundll32.exe".
std::string loweredBaseName(const std::string& path)
{
    return common::asciiLowered(common::fileNameOf(path));
}

bool sameDesktop(std::string_view a, std::string_view b)
{
    // An empty table desktop matches no name, even an empty one, which keeps the desktop-neutral
    // rows out of the first pass.
    return !a.empty() && common::equalIgnoringAsciiCase(a, b);
}

} // namespace

Desktop Desktop::current()
{
    Desktop desktop;
    // SkipEmptyParts drops the gaps of "::" or a trailing colon; an unset variable gives no names,
    // so only the fallback pass runs.
    const auto names = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    for (const auto& name : names)
        desktop.names.push_back(name.toStdString());
    // Searches PATH on each call rather than once, so a tool installed while the program runs is
    // found.
    desktop.hasProgram = [](const std::string& program) {
        return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
    };
    return desktop;
}

std::optional<DesktopTool> controlPanelTool(const std::vector<std::string>& arguments)
{
    // A command line with no arguments gives an empty program, which fails the check below.
    const auto program = arguments.empty() ? std::string() : loweredBaseName(arguments[0]);
    if (program != "rundll32" && program != "rundll32.exe")
        return std::nullopt;
    if (arguments.size() < 3 || common::asciiLowered(arguments[1]) != "shell32.dll,control_rundll")
        return std::nullopt;
    // The applet names its page after commas ("desk.cpl,,3", "main.cpl,@0") or in an argument
    // of its own ("main.cpl @0"); main.cpl's other pages are the keyboard and more.
    const auto comma = arguments[2].find(',');
    // With no comma, substr up to npos takes the whole argument, e.g. "desk.cpl"; "main.cpl,@0"
    // gives the applet "main.cpl".
    const auto applet = common::asciiLowered(arguments[2].substr(0, comma));
    if (applet == "desk.cpl")
        return DesktopTool::DisplaySettings;
    // A separate fourth argument overrides any page after the comma: {"rundll32",
    // "shell32.dll,Control_RunDLL", "main.cpl", "@0"} gives the page "@0".
    std::string page = comma == std::string::npos ? std::string() : arguments[2].substr(comma + 1);
    if (arguments.size() > 3)
        page = arguments[3];
    // An empty page counts as main.cpl's first page, the mouse; "main.cpl,,1" leaves the page ",1"
    // and gives nothing.
    if (applet == "main.cpl" && (page.empty() || page == "@0"))
        return DesktopTool::MouseSettings;
    return std::nullopt;
}

std::optional<DesktopTool> shellTool(const std::string& file)
{
    const auto name = loweredBaseName(file);
    // Every other file name gives nothing.
    if (name == "sndvol32" || name == "sndvol32.exe")
        return DesktopTool::VolumeControl;
    return std::nullopt;
}

std::vector<std::string> desktopToolArguments(DesktopTool tool, const Desktop& desktop)
{
    const auto installed = [&](const ToolCommand& command) {
        // A Desktop without hasProgram counts nothing as installed, so the result is empty.
        return command.tool == tool && desktop.hasProgram &&
               desktop.hasProgram(command.arguments.front());
    };
    const auto& commands = toolCommands();
    // Names are tried in their XDG order: for {"ubuntu", "GNOME"}, "ubuntu" matches no row, and
    // GNOME's gnome-control-center is chosen if it is installed.
    for (const auto& name : desktop.names) {
        const auto own = std::find_if(commands.begin(), commands.end(), [&](const auto& command) {
            return sameDesktop(command.desktop, name) && installed(command);
        });
        if (own != commands.end())
            return own->arguments;
    }
    // The fallback when no running desktop has a tool installed: the first installed row of any
    // desktop. For example, on a machine without the GNOME and KDE programs,
    // xfce4-display-settings opens the display settings.
    const auto any = std::find_if(commands.begin(), commands.end(), installed);
    return any == commands.end() ? std::vector<std::string>() : any->arguments;
}

} // namespace corvella::platform::posix
