#pragma once

#include "mainwindow/main_window_names.h"

#include <array>
#include <functional>

namespace corvella::platform {
class Launcher;
class PowerControl;
class Prompter;
} // namespace corvella::platform

namespace corvella::mainwindow {

// The hint texts of the toolbar's ten buttons, by index; each is also its button's name.
inline constexpr std::array<const char*, 10> toolbarHints = {
    mainWindowName::displaySettingsButton, mainWindowName::mouseSettingsButton,
    mainWindowName::volumeSettingsButton,  mainWindowName::taskWindowButton,
    mainWindowName::timeSyncButton,        mainWindowName::cleanerButton,
    mainWindowName::powerOffButton,        mainWindowName::restartButton,
    mainWindowName::aboutButton,           mainWindowName::exitButton,
};

// What each toolbar button does. Windows and the time synchronisation belong to others, so
// they come in as actions; an action left empty does nothing.
class ToolbarCommands {
public:
    struct Actions {
        std::function<void()> openTaskWindow;
        std::function<void()> synchroniseTime;
        std::function<void()> openCleaner;
        std::function<void()> openAbout;
        std::function<void()> exitProgram;
    };

    ToolbarCommands(platform::Launcher& launcher, platform::Prompter& prompter,
                    platform::PowerControl& power, Actions actions);

    // Any index outside the ten does nothing.
    void run(int index);

private:
    void askThenPower(const char* question, bool restart);

    platform::Launcher& launcher_;
    platform::Prompter& prompter_;
    platform::PowerControl& power_;
    Actions actions_;
};

} // namespace corvella::mainwindow
