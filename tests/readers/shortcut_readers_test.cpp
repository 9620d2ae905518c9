/*
 * Checks the shortcut readers against bytes and files made on the spot. Internet-shortcut cases
 * feed raw bytes to internetShortcutAddress and whole files to readInternetShortcutAddress.
 * Launcher cases write desktop entries into a TempFolder and read them with readDesktopLauncher,
 * whose IconSearchPaths point into that same folder. std::nullopt in an expectation means no
 * address or no icon, and an unreadable launcher shows as an empty command.
 */
#include "intake/drop_rules.h"
#include "readers/shortcut_readers.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace corvella::readers {
namespace {

using namespace std::string_literals;
using testing::TempFolder;

TEST(InternetShortcutTest, AddressIsTheRestOfTheFirstLineStartingWithUrl)
{
    // Each row pairs input bytes with the address expected, and together the rows pin the rules.
    // Only "\r\n" ends a line, so text joined by bare "\n" or a lone "\r" is one line, and such a
    // line starting with "URL=" yields all that follows, line feeds included. The key must open
    // the line in exactly that case. Reading stops at the first zero byte, and the first matching
    // line wins.
    const struct {
        const char* what;
        std::string bytes;
        std::optional<std::string> address;
    } cases[] = {
        {"usual file", "[InternetShortcut]\r\nURL=http://a.example/\r\nIconIndex=0\r\n",
         "http://a.example/"},
        {"last line without a break", "[InternetShortcut]\r\nURL=http://a.example/",
         "http://a.example/"},
        {"the first such line wins", "URL=http://first/\r\nURL=http://second/\r\n",
         "http://first/"},
        {"empty address", "[InternetShortcut]\r\nURL=\r\n", ""},
        {"bare line feeds make one line", "[InternetShortcut]\nURL=http://a.example/\n",
         std::nullopt},
        {"one line of bare line feeds starting with URL=", "URL=http://a/\nIconIndex=1\n",
         "http://a/\nIconIndex=1\n"},
        {"a lone carriage return breaks no line", "[InternetShortcut]\rURL=http://a/\r\n",
         std::nullopt},
        {"text ends at the first zero byte", "URL=http://a/\0tail\r\n"s, "http://a/"},
        {"address after a zero byte is not seen", "[InternetShortcut]\r\n\0URL=http://a/\r\n"s,
         std::nullopt},
        {"letter case counts", "[InternetShortcut]\r\nurl=http://a/\r\n", std::nullopt},
        {"a blank before the key", " URL=http://a/\r\n", std::nullopt},
        {"GBK bytes", "URL=http://a.example/\xD6\xD0\xCE\xC4\r\n", "http://a.example/中文"},
        {"UTF-8 stays", "URL=http://a.example/中文\r\n", "http://a.example/中文"},
        {"empty", "", std::nullopt},
    };
    // Streaming c.what names the failing row, since all rows share this one assertion.
    for (const auto& c : cases)
        EXPECT_EQ(internetShortcutAddress(c.bytes), c.address) << c.what;
}

// Only a regular file yields an address: a missing path and a folder named with the .url ending
// both give std::nullopt.
TEST(InternetShortcutTest, FileThatCannotBeReadGivesNoAddress)
{
    const TempFolder folder;
    std::filesystem::create_directory(folder.path() / "folder.url");

    EXPECT_EQ(readInternetShortcutAddress(
                  folder.write("News.url", "[InternetShortcut]\r\nURL=http://news.example/\r\n")),
              "http://news.example/");
    EXPECT_EQ(readInternetShortcutAddress(folder.file("missing.url")), std::nullopt);
    EXPECT_EQ(readInternetShortcutAddress(folder.file("folder.url")), std::nullopt);
}

TEST(DesktopLauncherTest, ExecWithoutFieldCodesNameAndTheIconFileItNames)
{
    const TempFolder folder;
    // Icons are looked up only in these two folders, so icons installed on the machine cannot
    // satisfy the expectations below.
    const IconSearchPaths icons{.themeBases = {folder.path() / "icons"},
                                .pixmapFolders = {folder.path() / "pixmaps"}};
    // The theme's file as the system writes its paths.
    const auto themeIcon =
        std::filesystem::path(folder.write("icons/hicolor/32x32/apps/firefox.png", "png"))
            .make_preferred()
            .string();
    const auto ownIcon = folder.write("own/editor.svg", "<svg/>");
    const auto path =
        folder.write("firefox.desktop", "[Desktop Entry]\nType=Application\nName=Firefox\n"
                                        "Exec=/usr/lib/firefox/firefox %u\nIcon=firefox\n");
    // The %u field code is dropped from Exec, leaving just the program path, and Type=Application
    // leaves webLink false.
    const ShortcutInfo launcher = readDesktopLauncher(path, icons);
    EXPECT_EQ(launcher.command, "/usr/lib/firefox/firefox");
    EXPECT_EQ(launcher.name, "Firefox");
    EXPECT_EQ(launcher.iconSource, themeIcon); // the file, so the launcher itself may go
    EXPECT_FALSE(launcher.webLink);

    const struct {
        const char* icon;
        std::optional<std::string> file;
    } iconNames[] = {
        {"firefox", themeIcon},
        {"firefox.png", themeIcon},
        {"unknown-theme-name", std::nullopt},
        {"/no/such/icon.png", std::nullopt},
        {"", std::nullopt},
    };
    // Each row overwrites the same named.desktop. A theme name with or without ".png" finds the
    // hicolor file, while an unknown name, an absolute path to nothing and an empty value give no
    // icon.
    for (const auto& c : iconNames) {
        const auto named = folder.write("named.desktop", std::string("[Desktop Entry]\nExec=x\n"
                                                                     "Icon=") +
                                                             c.icon + "\n");
        EXPECT_EQ(readDesktopLauncher(named, icons).iconSource, c.file) << c.icon;
    }
    // A launcher's values take backslashes as escapes: a Windows path is written with slashes.
    const auto absolute = folder.write(
        "abs.desktop",
        "[Desktop Entry]\nExec=x\nIcon=" + std::filesystem::path(ownIcon).generic_string() + "\n");
    // Comparing as std::filesystem::path lets the slash form written into the launcher equal the
    // native form that TempFolder returned.
    const auto ownSource = readDesktopLauncher(absolute, icons).iconSource;
    ASSERT_TRUE(ownSource);
    EXPECT_EQ(std::filesystem::path(*ownSource), std::filesystem::path(ownIcon));

    const ShortcutInfo bare =
        readDesktopLauncher(folder.write("bare.desktop", "[Desktop Entry]\nExec=tool\n"), icons);
    EXPECT_EQ(bare.command, "tool");
    EXPECT_FALSE(bare.name);
    EXPECT_FALSE(bare.iconSource);

    // A missing file, a file whose group is not [Desktop Entry], and a folder each give an empty
    // command and no name.
    for (const std::string& unreadable :
         {folder.file("missing.desktop"), folder.write("other.desktop", "[Other]\nExec=tool\n"),
          folder.path().string()}) {
        const ShortcutInfo info = readDesktopLauncher(unreadable, icons);
        EXPECT_EQ(info.command, "") << unreadable;
        EXPECT_FALSE(info.name) << unreadable;
    }
}

TEST(DesktopLauncherTest, AWebLinkGivesItsNameAndAddress)
{
    const TempFolder folder;
    const ShortcutInfo link = readDesktopLauncher(
        folder.write("debian.desktop", "[Desktop Entry]\nType=Link\nName=Debian 新闻\n"
                                       "URL=https://www.debian.org/News/\nIcon=text-html\n"));
    EXPECT_TRUE(link.webLink);
    EXPECT_EQ(link.name, "Debian 新闻");
    EXPECT_EQ(link.websiteAddress, "https://www.debian.org/News/");
    EXPECT_EQ(link.command, "");

    const ShortcutInfo bare =
        readDesktopLauncher(folder.write("bare.desktop", "[Desktop Entry]\nType=Link\n"));
    EXPECT_TRUE(bare.webLink);
    EXPECT_FALSE(bare.websiteAddress);
}

} // namespace
} // namespace corvella::readers
