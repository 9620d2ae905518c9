/*
 * Checks that the recording platform, chosen through settings.platform, writes each launcher,
 * power and clock request as one tab-separated line in the record file instead of carrying it out.
 * Tabs and newlines inside an argument become spaces, so one request never splits a field or spans
 * two lines. Clock requests still answer the caller as set.
 */
#include "common/settings.h"
#include "platform/clock_setter.h"
#include "platform/launcher.h"
#include "platform/platform_services.h"
#include "platform/power.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <vector>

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
    // The newline and tab in this command become spaces, keeping one line per request.
    platform.services().launcher->runProgram("evil\nrun\tother");

    EXPECT_EQ(corvella::testing::readFile(settings.recordFile),
              "run\texplorer https://www.debian.org/\n"
              "run\t\"/opt/a b/tool\" x y\n"
              "open\tSndvol32\n"
              "run\tevil run other\n");
}

TEST(RecordingPlatform, RecordsPowerAndClockRequestsInsteadOfActing)
{
    corvella::testing::TempFolder folder;
    common::Settings settings;
    settings.platform = "recording";
    settings.recordFile = folder.file("record.txt");
    PlatformServices platform(settings);
    auto& services = platform.services();

    // The force flag appears as a third field only when it is true.
    services.power->request(PowerAction::PowerOff, true);
    services.power->request(PowerAction::Restart, true);
    services.power->request(PowerAction::Restart, false);
    std::vector<bool> set;
    const auto keep = [&set](const ClockAnswer& answer) { set.push_back(answer.set()); };
    // Fields print zero-padded: {2009, 2, 28, 8, 5, 9} becomes 2009-02-28 08:05:09, and even year
    // 9999 is recorded and answered as set.
    services.clock->setLocalTime({2009, 2, 28, 8, 5, 9}, keep);
    services.clock->setLocalTime({9999, 12, 31, 23, 59, 59}, keep);
    EXPECT_EQ(set, (std::vector<bool>{true, true}));

    EXPECT_EQ(corvella::testing::readFile(settings.recordFile), "power\toff\tforce\n"
                                                                "power\trestart\tforce\n"
                                                                "power\trestart\n"
                                                                "clock\t2009-02-28 08:05:09\n"
                                                                "clock\t9999-12-31 23:59:59\n");
}

} // namespace
} // namespace corvella::platform
