#include "common/settings.h"
#include "release_tool.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    // The raw bytes, not Qt's decoded copy: paths and URLs are used exactly as given.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto settings = corvella::common::Settings::fromEnvironment();
    return corvella::tools::runReleaseTool(arguments, settings.addressPassword, std::cout,
                                           std::cerr);
}
