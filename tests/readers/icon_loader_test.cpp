/*
 * Tests loadFirstIcon, which turns an icon source into a 32 by 32 image. Sources include ICO
 * files, PE programs and libraries, ordinary pictures, SVG and desktop launchers. With
 * ProgramLaunchers, a Linux program gets the icon of the launcher that starts it. Also tests
 * ProgramLaunchers::programOf, the size order of findThemeIconFile over theme folders, and
 * IconCache, which returns the same image for repeats and reads a file again once it changes.
 * IconSearchPaths lists theme bases first and pixmap folders second.
 */
#include "readers/icon_fixtures.h"
#include "readers/icon_loader.h"
#include "readers/svg_image.h"
#include "support/host_files.h"
#include "support/temp_folder.h"

#include <QBuffer>

#include <filesystem>
#include <gtest/gtest.h>
#include <string_view>

namespace corvella::readers {
namespace {

using corvella::testing::TempFolder;
using testing::makeDib;
using testing::makeIco;
using testing::makePe;
using testing::makePng;
using testing::makeResourceSection;

// Encodes image in format through Qt's image writers, for formats makePng does not give.
std::string imageFile(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

QImage solid(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

std::string solidIco(int size, QRgb color)
{
    return makeIco(
        {{size, 32,
          makeDib(
              size, 32, [color](int, int) { return color; }, [](int, int) { return false; })}});
}

// Reads the middle pixel of a 32-pixel icon.
QRgb centre(const QImage& image)
{
    return image.pixel(16, 16);
}

TEST(LoadFirstIconTest, EverySourceGivesA32PixelIcon)
{
    const TempFolder folder;
    const QRgb blue = qRgb(0, 0, 255);
    // The group lists icon 1, whose data is a 32-pixel PNG rather than a DIB.
    const std::string pe =
        makePe(makeResourceSection({
                   {.type = 3, .id = 1, .data = makePng(32, 32, Qt::blue)},
                   {.type = 14, .id = 1, .data = testing::makeGroupIconDirectory({{32, 32, 0, 1}})},
               }),
               false);
    // ICO content under an .exe name must still load. A 16-pixel ICO, a 64-pixel PNG and a
    // 16-pixel XPM are all scaled to 32. The tolerance of 8 on summed red and blue differences
    // allows for JPEG's lossy colours, and 0xFF0000FF is opaque blue in 0xAARRGGBB.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"app.ico", solidIco(32, 0xFF0000FFu)},
        {"scaled.ico", solidIco(16, 0xFF0000FFu)},
        {"tool.exe", pe},
        {"library.dll", pe},
        {"icon-content.exe", solidIco(32, 0xFF0000FFu)},
        {"picture.png", makePng(64, 64, Qt::blue)},
        {"picture.xpm", imageFile(solid(16, 16, Qt::blue), "XPM")},
        {"picture.jpg", imageFile(solid(32, 32, Qt::blue), "JPG")},
        {"drawing.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                        "<rect width='10' height='10' fill='#0000ff'/></svg>"},
    };
    for (const auto& c : cases) {
        const QImage icon = loadFirstIcon(folder.write(c.name, c.bytes));
        // Without SVG support, the SVG case must give a null image instead of a wrong size.
        if (std::string_view(c.name).ends_with(".svg") && !drawsSvg()) {
            EXPECT_TRUE(icon.isNull()) << "a build without SVG shows no icon";
            continue;
        }
        ASSERT_EQ(icon.size(), QSize(32, 32)) << c.name;
        const QRgb pixel = centre(icon);
        EXPECT_LE(std::abs(qRed(pixel) - qRed(blue)) + std::abs(qBlue(pixel) - qBlue(blue)), 8)
            << c.name;
        EXPECT_EQ(qAlpha(pixel), 255) << c.name;
    }
}

// What stands in for a program without an icon of its own must show on every build, those
// without SVG support included.
TEST(LoadFirstIconTest, TheGenericProgramIconIsAlwaysAWholeIcon)
{
    const QImage icon = genericProgramIcon();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(centre(icon)), 255);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "the corners stay see-through";
}

TEST(LoadFirstIconTest, WideImagesKeepTheirShapeOnATransparentSquare)
{
    const TempFolder folder;
    // Scaled to 32 wide with its shape kept, the 64 by 32 picture covers 16 rows. Row 2 must be
    // transparent padding, while the centre is red.
    const QImage icon = loadFirstIcon(folder.write("wide.png", makePng(64, 32, Qt::red)));

    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(icon.pixel(16, 2)), 0);
    EXPECT_EQ(icon.pixel(16, 16), qRgb(255, 0, 0));
}

TEST(LoadFirstIconTest, NothingThatIsNoIconSourceGivesAnImage)
{
    const TempFolder folder;
    // Writing a file inside makes a directory named folder.ico.
    folder.write("folder.ico/inside", "x");
    // Every path is loaded with empty IconSearchPaths, so no theme name can resolve. A launcher
    // naming itself must give null rather than loop.
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"empty path", ""},
        {"missing file", folder.file("missing.ico")},
        {"directory", folder.file("folder.ico")},
        {"text file", folder.write("notes.txt", "just some words\n")},
        {"text named like an icon", folder.write("fake.ico", "not an icon")},
        {"broken ICO", folder.write("broken.ico", solidIco(32, 0xFF0000FFu).substr(0, 30))},
        {"launcher without Icon", folder.write("a.desktop", "[Desktop Entry]\nName=A\n")},
        {"launcher with a missing icon",
         folder.write("b.desktop",
                      "[Desktop Entry]\nIcon=" + (folder.path() / "none.png").generic_string())},
        {"launcher pointing at itself",
         folder.write("c.desktop",
                      "[Desktop Entry]\nIcon=" + (folder.path() / "c.desktop").generic_string())},
        {"launcher with an unknown theme name",
         folder.write("d.desktop", "[Desktop Entry]\nIcon=corvella-no-such-icon-anywhere\n")},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(loadFirstIcon(c.path, IconSearchPaths{}).isNull()) << c.what;
}

TEST(LoadFirstIconTest, LauncherGivesTheIconItNames)
{
    const TempFolder folder;
    const std::string png = folder.write("art/icon.png", makePng(48, 48, Qt::green));
    folder.write("share/icons/hicolor/32x32/apps/corvella-test-app.png",
                 makePng(32, 32, Qt::magenta));
    // Only a theme base is given, with the 32-pixel file under hicolor/32x32/apps.
    const IconSearchPaths theme{{folder.path() / "share" / "icons"}, {}};

    // A launcher's values take '\\' as an escape: paths in it are written with '/'.
    const QImage byPath = loadFirstIcon(
        folder.write("path.desktop", "[Desktop Entry]\nType=Application\nIcon=" +
                                         std::filesystem::path(png).generic_string() + "\n"),
        theme);
    const QImage byName = loadFirstIcon(
        folder.write("name.desktop", "[Desktop Entry]\nIcon=corvella-test-app\n"), theme);

    // The 48-pixel PNG named by path is scaled to 32, and the theme name finds the magenta file.
    ASSERT_EQ(byPath.size(), QSize(32, 32));
    EXPECT_EQ(centre(byPath), qRgb(0, 255, 0));
    ASSERT_EQ(byName.size(), QSize(32, 32));
    EXPECT_EQ(centre(byName), qRgb(255, 0, 255));
}

// A Linux program holds no icon: the launcher that starts it names one, else the generic one.
TEST(LoadFirstIconTest, AProgramShowsTheIconOfTheLauncherThatStartsIt)
{
    if (!corvella::testing::filesHavePosixModesAndLinks())
        GTEST_SKIP() << "a Windows program holds its own icon; its programs are not told by "
                        "execute bits, links or desktop launchers";
    const TempFolder folder;
    // A short header followed by zero bytes. The program lambda also adds the owner's execute bit
    // to each file it writes.
    const std::string elf = std::string("\x7f"
                                        "ELF\x02\x01\x01",
                                        7) +
                            std::string(64, '\0');
    const auto program = [&](const char* name, const std::string& bytes) {
        std::string path = folder.write(name, bytes);
        std::filesystem::permissions(path, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        return path;
    };
    const std::string terminal = program("bin/terminal", elf);
    const std::string calculator = program("bin/calculator", elf);
    const std::string script = program("opt/tool/run.sh", "#!/bin/sh\n");
    const std::string lonely = program("bin/lonely", elf);
    const std::string python = program("bin/python3", elf);
    // x-terminal is a link to terminal that can only be found by searching bin.
    std::filesystem::create_symlink(terminal, folder.path() / "bin" / "x-terminal");
    const std::string green = folder.write("art/green.png", makePng(32, 32, Qt::green));
    const std::string red = folder.write("art/red.png", makePng(32, 32, Qt::red));
    folder.write("share/icons/hicolor/32x32/apps/calc.png", makePng(32, 32, Qt::blue));
    const IconSearchPaths theme{{folder.path() / "share" / "icons"}, {}};

    const auto apps = folder.path() / "share" / "applications";
    // The launchers cover several cases. A bare Exec name is found through the search path and
    // link. TryExec names the calculator while Exec names something else, and Icon gives a theme
    // name found as calc.png. A quoted script runs after env and a variable. One launcher is
    // Hidden. Two launchers run python3 with different icons.
    folder.write("share/applications/terminal.desktop",
                 "[Desktop Entry]\nType=Application\nExec=x-terminal -e %U\nIcon=" + green + "\n");
    folder.write("share/applications/kde/calc.desktop",
                 "[Desktop Entry]\nType=Application\nTryExec=" + calculator +
                     "\nExec=calc-wrapper\nIcon=calc\n");
    folder.write("share/applications/tool.desktop",
                 "[Desktop Entry]\nExec=env LANG=C \"" + script + "\" --go\nIcon=" + red + "\n");
    folder.write("share/applications/hidden.desktop",
                 "[Desktop Entry]\nHidden=true\nExec=lonely\nIcon=" + red + "\n");
    // Two programs run by one interpreter: the interpreter has no icon of its own.
    for (const char* app : {"a", "b"})
        folder.write(std::string("share/applications/py-") + app + ".desktop",
                     std::string("[Desktop Entry]\nExec=python3 /opt/") + app +
                         ".py\nIcon=" + (app[0] == 'a' ? green : red) + "\n");
    // Application folders come first, searched down into subfolders such as kde, then the folders
    // searched for bare program names.
    const ProgramLaunchers launchers({{apps}, {folder.path() / "bin"}});

    const QRgb generic = centre(genericProgramIcon());
    const struct {
        const char* what;
        std::string path;
        QRgb colour;
    } cases[] = {
        {"Exec= through the search path and a link", terminal, qRgb(0, 255, 0)},
        {"TryExec= names the program, Icon= a theme name", calculator, qRgb(0, 0, 255)},
        {"quoted script after env", script, qRgb(255, 0, 0)},
        {"only a hidden launcher", lonely, generic},
        {"launchers of different icons", python, generic},
    };
    // lonely has only a hidden launcher, and python3 is claimed by launchers with green and red
    // icons, so both get the generic icon.
    for (const auto& c : cases) {
        const QImage icon = loadFirstIcon(c.path, theme, &launchers);
        ASSERT_EQ(icon.size(), QSize(32, 32)) << c.what;
        EXPECT_EQ(centre(icon), c.colour) << c.what;
    }
    // Without launchers, every program shows the generic icon, never nothing.
    EXPECT_EQ(centre(loadFirstIcon(terminal, theme)), generic);
    // A program path that does not exist gives a null image, not the generic icon.
    EXPECT_TRUE(loadFirstIcon(folder.file("bin/missing"), theme, &launchers).isNull());
}

TEST(ProgramLaunchersTest, TheProgramOfACommandLine)
{
    const TempFolder folder;
    const std::string tool = folder.write("bin/tool", "x");
    // The first search folder does not exist and must be passed over, so bare names are found in
    // bin.
    const ProgramLaunchers launchers({{}, {folder.path() / "none", folder.path() / "bin"}});
    // Absolute on this system, with slashes: a launcher's values take backslashes as escapes.
    const std::string root = folder.path().generic_string();
    const std::string editor = root + "/usr/bin/editor";
    const std::string spaced = root + "/opt/My App/app";
    const struct {
        std::string command;
        std::optional<std::filesystem::path> program;
    } cases[] = {
        {"tool --go %U", tool},     {editor + " %F", editor}, {"\"" + spaced + "\" %u", spaced},
        {"env A=1 B=2 tool", tool}, {"env", std::nullopt},    {"missing-tool", std::nullopt},
        {"bin/tool", std::nullopt}, {"", std::nullopt},
    };
    // A bare name is searched for, an absolute path is taken as is, and a quoted one keeps its
    // space. env and its NAME=value words are skipped. A relative path with a slash, a lone env,
    // an unknown name and an empty command give nothing.
    for (const auto& c : cases)
        EXPECT_EQ(launchers.programOf(c.command), c.program) << c.command;
}

TEST(ThemeIconSearchTest, PrefersThe32PixelFileThenTheBestOtherSize)
{
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::string name;
        std::string expected; // empty: none
    } cases[] = {
        {"32x32 among others",
         {"a/hicolor/16x16/apps/x.png", "a/hicolor/32x32/apps/x.xpm", "a/hicolor/48x48/apps/x.png"},
         "x",
         "a/hicolor/32x32/apps/x.xpm"},
        {"scalable before raster sizes",
         {"a/hicolor/48x48/apps/x.png", "a/hicolor/scalable/apps/x.svg"},
         "x",
         "a/hicolor/scalable/apps/x.svg"},
        {"nearest larger before smaller",
         {"a/hicolor/16x16/apps/x.png", "a/hicolor/128x128/apps/x.png",
          "a/hicolor/64x64/apps/x.png"},
         "x",
         "a/hicolor/64x64/apps/x.png"},
        {"earlier base wins at the same size",
         {"b/hicolor/32x32/apps/x.png", "a/hicolor/32x32/apps/x.png"},
         "x",
         "a/hicolor/32x32/apps/x.png"},
        {"better size in a later base",
         {"a/hicolor/16x16/apps/x.png", "b/hicolor/32x32/apps/x.png"},
         "x",
         "b/hicolor/32x32/apps/x.png"},
        {"pixmaps last", {"pixmaps/x.png", "a/hicolor/16x16/apps/other.png"}, "x", "pixmaps/x.png"},
        {"name written with its ending",
         {"a/hicolor/32x32/apps/x.png"},
         "x.png",
         "a/hicolor/32x32/apps/x.png"},
        {"other kinds of file ignored", {"a/hicolor/32x32/apps/x.txt"}, "x", ""},
        {"no way out of the folders", {"a/hicolor/32x32/x.png"}, "../x", ""},
    };
    // Bases are a then b, plus one pixmap folder. 32x32 comes first, then scalable, then the
    // nearest larger size before any smaller, so 64 beats both 128 and 16. At equal size the
    // earlier base wins, but a better size in a later base beats a worse one earlier. pixmaps is
    // used only when no theme base has the name.
    for (const auto& c : cases) {
        const TempFolder folder;
        for (const std::string& file : c.files)
            folder.write(file, "bytes");
        const IconSearchPaths paths{{folder.path() / "a", folder.path() / "b"},
                                    {folder.path() / "pixmaps"}};

        // A fresh folder per case keeps one case's files out of the next. A name with a picture
        // ending is still found, other endings are not, and ../x must not reach
        // a/hicolor/32x32/x.png from an apps folder.
        const auto found = findThemeIconFile(c.name, paths);

        if (c.expected.empty()) {
            EXPECT_FALSE(found) << c.what;
        } else {
            ASSERT_TRUE(found) << c.what;
            EXPECT_EQ(*found, folder.path() / c.expected) << c.what;
        }
    }
}

TEST(IconCacheTest, RepeatsShareTheImageAndAChangedFileIsReadAfresh)
{
    const TempFolder folder;
    const std::string path = folder.write("app.ico", solidIco(32, 0xFFFF0000u));
    IconCache cache;

    const QImage first = cache.icon(path);
    const QImage again = cache.icon(path);
    EXPECT_EQ(centre(first), qRgb(255, 0, 0));
    // Equal cacheKey values mean both calls returned the very same image data, not two decodes.
    EXPECT_EQ(again.cacheKey(), first.cacheKey());

    // The path is rewritten with a 16-pixel green icon, and the change must be noticed. The new
    // image replaces the old entry, so the cache still holds one.
    folder.write("app.ico", solidIco(16, 0xFF00FF00u));
    const QImage changed = cache.icon(path);
    EXPECT_EQ(centre(changed), qRgb(0, 255, 0));
    EXPECT_EQ(cache.size(), 1u);
}

TEST(IconCacheTest, FailuresAreRememberedUntilTheFileChanges)
{
    const TempFolder folder;
    const std::string text = folder.write("notes.ico", "no icon");
    const std::string later = folder.file("later.ico");
    IconCache cache;

    // A failed read is cached too, so two misses on one path leave one entry.
    EXPECT_TRUE(cache.icon(text).isNull());
    EXPECT_TRUE(cache.icon(text).isNull());
    EXPECT_EQ(cache.size(), 1u);
    // later.ico does not exist yet; once it is written, the remembered failure must not hide it.
    EXPECT_TRUE(cache.icon(later).isNull());

    folder.write("later.ico", solidIco(32, 0xFF0000FFu));
    EXPECT_EQ(centre(cache.icon(later)), qRgb(0, 0, 255));
}

} // namespace
} // namespace corvella::readers
