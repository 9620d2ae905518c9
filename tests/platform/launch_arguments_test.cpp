#include "platform/posix/posix_launcher.h"

#include <QDir>

#include <gtest/gtest.h>

namespace corvella::platform::posix {
namespace {

using Args = std::vector<std::string>;

const Desktop bareDesktop{{}, [](const std::string&) { return false; }};

TEST(LaunchArguments, WindowsCommandLinesBecomeArgumentLists)
{
    const struct {
        const char* commandLine;
        Args expected;
    } cases[] = {
        {"xterm", {"xterm"}},
        {"xterm -e top", {"xterm", "-e", "top"}},
        {"\"/opt/my tools/run\" --fast", {"/opt/my tools/run", "--fast"}},
        {"", {}},
        {"   ", {}},
        {"explorer https://www.debian.org/", {"xdg-open", "https://www.debian.org/"}},
        {"EXPLORER.EXE https://a.example/?q=1&r=2", {"xdg-open", "https://a.example/?q=1&r=2"}},
        {"C:\\Windows\\explorer.exe file.txt", {"xdg-open", "file.txt"}},
        {"explorer http://a.example/x y", {"xdg-open", "http://a.example/x y"}},
        {"explorer \"/home/u/my files\"", {"xdg-open", "/home/u/my files"}},
        {"explorer https://a.example/?q=\"a  b\"&r=\\x",
         {"xdg-open", "https://a.example/?q=\"a  b\"&r=\\x"}},
        {"explorers x", {"explorers", "x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(launchArguments(c.commandLine, bareDesktop), c.expected) << c.commandLine;
}

TEST(LaunchArguments, ExplorerAloneOpensTheHomeFolder)
{
    EXPECT_EQ(launchArguments("explorer ", bareDesktop),
              (Args{"xdg-open", QDir::homePath().toStdString()}));
}

} // namespace
} // namespace corvella::platform::posix
