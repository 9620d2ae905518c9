/*
 * Tests that RunLocation::fromExecutablePath splits a path into its folder and executable name,
 * and that file() joins a name onto that folder. A bare name gets "." as its folder and a
 * root-level file gets "/". As a result file() gives ./menu and /menu, never a path without a
 * folder or with a doubled slash.
 */
#include "common/run_location.h"

#include <gtest/gtest.h>

using corvella::common::RunLocation;

namespace {

TEST(RunLocation, SplitsTheExecutablePathAndPlacesDataFilesBesideIt)
{
    const struct {
        const char* path;
        const char* directory;
        const char* executableName;
        const char* menuFile;
    } cases[] = {
        {"/opt/corvella/Corvella", "/opt/corvella", "Corvella", "/opt/corvella/menu"},
        {"/opt/corvella/update.exe", "/opt/corvella", "update.exe", "/opt/corvella/menu"},
        {"/home/用户/桌面 工具/Corvella", "/home/用户/桌面 工具", "Corvella",
         "/home/用户/桌面 工具/menu"},
        {"/Corvella", "/", "Corvella", "/menu"},
        {"Corvella", ".", "Corvella", "./menu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const RunLocation location = RunLocation::fromExecutablePath(c.path);
        EXPECT_EQ(location.directory, c.directory);
        EXPECT_EQ(location.executableName, c.executableName);
        EXPECT_EQ(location.file("menu"), c.menuFile);
    }
}

} // namespace
