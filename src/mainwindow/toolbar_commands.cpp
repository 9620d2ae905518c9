/*
 * Maps a toolbar button's index to its command. The first three start system settings through the
 * launcher. The two power buttons ask the user before requesting power off or restart. The rest
 * call the actions handed in at construction.
 */
#include "mainwindow/toolbar_commands.h"

#include "platform/launcher.h"
#include "platform/power.h"
#include "platform/prompter.h"

#include <string>

namespace corvella::mainwindow {

namespace {
// Turns an action left empty into a no-op, since calling an empty std::function would throw.
void perform(const std::function<void()>& action)
{
    if (action)
        action();
}
} // namespace

ToolbarCommands::ToolbarCommands(platform::Launcher& launcher, platform::Prompter& prompter,
                                 platform::PowerControl& power, Actions actions)
    : launcher_(launcher), prompter_(prompter), power_(power), actions_(std::move(actions))
{
}

void ToolbarCommands::run(int index)
{
    // The indices follow toolbarHints' order, left to right.
    switch (index) {
    case 0:
        launcher_.runProgram(std::string("rundll32.exe shell32.dll,Control_RunDLL desk.cpl,,") +
                             "3");
        break;
    case 1:
        launcher_.runProgram(std::string("rundll32.exe shell32.dll,Control_RunDLL main.cpl @") +
                             "0");
        break;
    case 2: launcher_.openThroughShell("Sndvol32"); break;
    case 3: perform(actions_.openTaskWindow); break;
    case 4: perform(actions_.synchroniseTime); break;
    case 5: perform(actions_.openCleaner); break;
    case 6: askThenPower("  确定现在关闭计算机吗", false); break;
    case 7: askThenPower("  确定现在重启计算机吗", true); break;
    case 8: perform(actions_.openAbout); break;
    case 9: perform(actions_.exitProgram); break;
    default: break;
    }
}

void ToolbarCommands::askThenPower(const char* question, bool restart)
{
    // If the user declines, no power request is made.
    if (!prompter_.confirm(question, "提示："))
        return;
    power_.request(restart ? platform::PowerAction::Restart : platform::PowerAction::PowerOff,
                   true);
}

} // namespace corvella::mainwindow
