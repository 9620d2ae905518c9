#include "common/settings.h"
#include "platform/system.h"
#include "release_tool.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    // The raw bytes, not Qt's decoded copy: paths and URLs are used exactly as given.
    auto arguments = corvella::platform::programArguments(argc, argv);
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    const auto settings = corvella::common::Settings::fromEnvironment();
    return corvella::tools::runReleaseTool(arguments, settings.addressPassword, std::cout,
                                           std::cerr);
}
