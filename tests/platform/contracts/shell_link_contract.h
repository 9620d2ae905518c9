#pragma once

#include "platform/shell_links.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

// How shell shortcuts read on every system. A subject gives `ShellLinkReader& reader()` and
// `std::string linkSaying(const LinkCase&, const TempFolder&)`: the path of a link the system's
// shell wrote with those fields (written there and then, or a fixture the shell wrote before).

namespace corvella::platform::contracts {

struct LinkCase {
    const char* file; // the fixture's name
    ShellLinkFields fields;
};

// Written through the shell's IShellLinkW; the Chinese texts went through the Chinese code
// page where the link keeps them as ANSI.
inline const LinkCase linkCases[] = {
    {"notepad.lnk",
     {.target = "C:\\windows\\notepad.exe", .arguments = "/p \"D:\\My Notes\\a.txt\""}},
    {"chinese.lnk", {.target = "C:\\工具\\计算器.exe", .arguments = "打开 文件"}},
    {"report.lnk",
     {.target = "C:\\Tools\\Report Maker\\report.exe",
      .arguments = "--open \"D:\\报表\\一月.xls\"",
      .workingFolder = "D:\\报表",
      .iconPath = "C:\\windows\\system32\\shell32.dll",
      .iconIndex = 3}},
};

template <typename Subject> class ShellLinkContract : public ::testing::Test {
protected:
    Subject subject_;
    corvella::testing::TempFolder folder_;
};

TYPED_TEST_SUITE_P(ShellLinkContract);

TYPED_TEST_P(ShellLinkContract, ReadsWhatTheShellWrote)
{
    for (const auto& link : linkCases) {
        const auto read =
            this->subject_.reader().read(this->subject_.linkSaying(link, this->folder_));
        ASSERT_TRUE(read) << link.file;
        EXPECT_EQ(read->target, link.fields.target) << link.file;
        EXPECT_EQ(read->arguments, link.fields.arguments) << link.file;
        EXPECT_EQ(read->workingFolder, link.fields.workingFolder) << link.file;
        EXPECT_EQ(read->iconPath, link.fields.iconPath) << link.file;
        EXPECT_EQ(read->iconIndex, link.fields.iconIndex) << link.file;
    }
}

// The drop reads on whichever thread takes it; a reader that needs the system's object
// machinery brings it up there itself.
TYPED_TEST_P(ShellLinkContract, ReadsOnAThreadOfItsOwn)
{
    const auto& link = linkCases[2];
    const std::string path = this->subject_.linkSaying(link, this->folder_);
    std::optional<ShellLinkFields> read;
    std::thread reading([&] { read = this->subject_.reader().read(path); });
    reading.join();
    EXPECT_EQ(read, link.fields);
}

TYPED_TEST_P(ShellLinkContract, WhatIsNoLinkReadsAsNothing)
{
    auto& reader = this->subject_.reader();
    EXPECT_FALSE(reader.read(this->folder_.file("missing.lnk")));
    EXPECT_FALSE(reader.read(this->folder_.write("text.lnk", "[InternetShortcut]\r\nURL=x\r\n")));
    EXPECT_FALSE(reader.read(this->folder_.write("empty.lnk", "")));
}

REGISTER_TYPED_TEST_SUITE_P(ShellLinkContract, ReadsWhatTheShellWrote, ReadsOnAThreadOfItsOwn,
                            WhatIsNoLinkReadsAsNothing);

} // namespace corvella::platform::contracts
