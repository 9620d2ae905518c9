#include "common/settings.h"
#include "platform/launcher.h"
#include "platform/platform_services.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace corvella::platform {
namespace {

TEST(RecordingPlatform, RecordsEachRequestAsOneTabSeparatedLine)
{
    corvella::testing::TempFolder folder;
    common::Settings settings;
    settings.platform = "recording";
    settings.recordFile = folder.file("record.txt");
    PlatformServices platform(settings);

    platform.services().launcher->runProgram("explorer https://www.debian.org/");
    platform.services().launcher->runProgram("\"/opt/a b/tool\" x\ty");
    platform.services().launcher->openThroughShell("Sndvol32");
    platform.services().launcher->runProgram("evil\nrun\tother");

    EXPECT_EQ(corvella::testing::readFile(settings.recordFile),
              "run\texplorer https://www.debian.org/\n"
              "run\t\"/opt/a b/tool\" x y\n"
              "open\tSndvol32\n"
              "run\tevil run other\n");
}

} // namespace
} // namespace corvella::platform
