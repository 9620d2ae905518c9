// The updater: started by the launcher once the user has accepted an update.
#include "common/run_location.h"
#include "common/settings.h"
#include "common/toolkit_texts.h"
#include "platform/platform_services.h"
#include "platform/system.h"
#include "updater/updater_run.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace corvella;

    const auto location =
        common::RunLocation::fromExecutablePath(platform::currentExecutablePath());
    platform::changeCurrentDirectory(location.directory);
    const auto settings = common::Settings::fromEnvironment();
    const std::vector<std::string> arguments = platform::programArguments(argc, argv);

    // The arguments are the launcher's, not the toolkit's.
    int argumentCount = 1;
    QApplication app(argumentCount, argv);
    app.setApplicationName("update");
    const auto toolkitTexts = common::chineseToolkitTexts();
    if (toolkitTexts)
        QApplication::installTranslator(toolkitTexts.get());
    platform::PlatformServices platform(settings);
    return updater::runUpdater(platform.services(), location, arguments);
}
