// The launcher: fixes its run folder, builds its services and shows the main window.
#include "catalog/advance_connection.h"
#include "common/run_location.h"
#include "common/settings.h"
#include "common/toolkit_texts.h"
#include "mainwindow/main_window.h"
#include "platform/platform_services.h"
#include "platform/prompter.h"
#include "platform/system.h"
#include "updatecheck/interrupted_update.h"

#include <QApplication>

int main(int argc, char** argv)
{
    using namespace corvella;

    // Data files are named bare and live beside the executable.
    const auto location =
        common::RunLocation::fromExecutablePath(platform::currentExecutablePath());
    platform::changeCurrentDirectory(location.directory);
    // An update cut short is finished or undone before anything reads the run folder.
    const std::string updateRecovery = updatecheck::finishInterruptedUpdateAtStart(location);
    const auto settings = common::Settings::fromEnvironment();
    // The catalogue's key derivation is the slowest step of start-up; it runs meanwhile.
    catalog::AdvanceConnection catalogue(location.file("menu"), settings.catalogPassword);

    // The launcher reads no command line, not even the toolkit's own options.
    (void)argc;
    int argumentCount = 1;
    QApplication app(argumentCount, argv);
    app.setApplicationName("Corvella");
    app.setDesktopFileName("corvella");
    const auto toolkitTexts = common::chineseToolkitTexts();
    if (toolkitTexts)
        QApplication::installTranslator(toolkitTexts.get());
    platform::PlatformServices platform(settings);
    if (!updateRecovery.empty())
        platform.services().prompter->inform(updateRecovery, platform::MessageIcon::Warning);

    mainwindow::MainWindow window(platform.services(), location, &catalogue);
    const auto outcome = window.start();
    if (!outcome.running)
        return outcome.exitCode;
    window.show();
    return app.exec();
}
