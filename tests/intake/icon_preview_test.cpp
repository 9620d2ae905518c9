/*
 * Checks that iconPreview turns a file path into a QImage, or into a null image when nothing can
 * be shown. Fixtures are built in memory (bitmaps, an ICO, a PE with icon groups, PNG, SVG, XPM
 * and a launcher) and written into a TempFolder. Each case then checks the image's size and a
 * pixel colour, or checks that the image is null. Together the cases show that the file ending, in
 * any letter case, chooses the reader, and that the bytes must then suit that reader.
 */
#include "intake/icon_preview.h"
#include "readers/icon_fixtures.h"
#include "readers/icon_group.h"
#include "readers/svg_image.h"
#include "support/temp_folder.h"
#include "support/user_locale.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace corvella::intake {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Every pixel takes `color` and the second callback answers false everywhere, so any pixel read
// back tells which image was chosen.
std::string solidDib(int size, QRgb color)
{
    return testing::makeDib(
        size, 32, [color](int, int) { return color; }, [](int, int) { return false; });
}

const QRgb red = qRgba(255, 0, 0, 255);
const QRgb blue = qRgba(0, 0, 255, 255);

// A 16-pixel red image before a 32-pixel blue one.
const std::string twoImageIco =
    testing::makeIco({{16, 32, solidDib(16, red)}, {32, 32, solidDib(32, blue)}});

// The named group comes first in enumeration order although its icon IDs are higher.
std::string peWithTwoGroups()
{
    const std::string large = solidDib(48, blue);
    const std::string small = solidDib(16, red);
    const std::string first =
        testing::makeGroupIconDirectory({{48, 32, static_cast<std::uint32_t>(large.size()), 7}});
    const std::string second =
        testing::makeGroupIconDirectory({{16, 32, static_cast<std::uint32_t>(small.size()), 1}});
    // The type 14 entries are the two directories built above, and each names one type 3 entry by
    // its ID: 7 for the 48-pixel blue image and 1 for the 16-pixel red one. The result therefore
    // shows which group was followed.
    return testing::makePe(testing::makeResourceSection({
                               {.type = 3, .id = 1, .data = small},
                               {.type = 3, .id = 7, .data = large},
                               {.type = 14, .id = 1, .data = second},
                               {.type = 14, .name = u"MAINICON", .data = first},
                           }),
                           false);
}

TEST(IconPreviewTest, FirstImageOfTheFirstGroup)
{
    const TempFolder folder;
    const std::string pe = peWithTwoGroups();
    const struct {
        const char* name;
        std::string bytes;
        int size;
        QRgb color;
    } cases[] = {
        {"Two.ico", twoImageIco, 16, red}, {"Two.ICO", twoImageIco, 16, red},
        {"App.exe", pe, 48, blue},         {"App.DLL", pe, 48, blue},
        {"Set.icl", pe, 48, blue},
    };
    // The ICO gives its 16-pixel red image even though a 32-pixel one follows, so the first image
    // is taken, not the largest. The .exe, .DLL and .icl files are all read as resources and give
    // the named group's 48-pixel blue image.
    for (const auto& c : cases) {
        const QImage image = iconPreview(folder.write(c.name, c.bytes));
        EXPECT_EQ(image.size(), QSize(c.size, c.size)) << c.name;
        EXPECT_EQ(image.pixel(0, 0), c.color) << c.name;
    }
}

// The list shows pictures and launchers, so the picture does too.
TEST(IconPreviewTest, UpperCaseEndingsUnderATurkishLocale)
{
    const testing::UserCharacterLocale turkish(testing::turkishLocales);
    if (!turkish.active())
        GTEST_SKIP() << "no Turkish locale on this machine";
    const TempFolder folder;
    EXPECT_FALSE(iconPreview(folder.write("TWO.ICO", twoImageIco)).isNull());
    EXPECT_FALSE(iconPreview(folder.write("SET.ICL", peWithTwoGroups())).isNull());
}

TEST(IconPreviewTest, PicturesAndLaunchersShowAsInTheList)
{
    const TempFolder folder;
    const std::string png = folder.write("Green.PNG", testing::makePng(32, 32, Qt::green));
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"PNG, ending in capitals", png},
        {"SVG", folder.write("Blue.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='32' "
                                         "height='32'><rect width='32' height='32' "
                                         "fill='#00ff00'/></svg>")},
        {"XPM", folder.write("Dot.xpm", "/* XPM */\nstatic char* d[] = {\"1 1 1 1\", \"a c "
                                        "#00FF00\", \"a\"};\n")},
        // A launcher's values take backslashes as escapes: a Windows path is written with slashes.
        {"launcher naming a picture",
         folder.write("app.desktop",
                      "[Desktop Entry]\nExec=app\nIcon=" + fs::path(png).generic_string() + "\n")},
    };
    for (const auto& c : cases) {
        const QImage image = iconPreview(c.path);
        if (c.path.ends_with(".svg") && !readers::drawsSvg()) {
            EXPECT_TRUE(image.isNull()) << "a build without SVG shows no icon";
            continue;
        }
        ASSERT_FALSE(image.isNull()) << c.what;
        // Every source is pure green, so the centre pixel checks the result whatever size the
        // reader produced.
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgba(0, 255, 0, 255))
            << c.what;
    }
}

TEST(IconPreviewTest, NoIconGroupGivesANullImage)
{
    const TempFolder folder;
    fs::create_directory(folder.path() / "folder.ico");
    const std::string huge = folder.write("huge.ico", twoImageIco);
    // The valid icon at the start of the file must not be shown once the file is one byte over
    // readers::maxIconSourceBytes.
    fs::resize_file(huge, readers::maxIconSourceBytes + 1);
    const std::string noIcons = testing::makePe(
        testing::makeResourceSection({{.type = 3, .id = 1, .data = solidDib(16, red)}}), false);

    // Valid bytes under a wrong ending fail, and so do wrong bytes under a right ending. The
    // 20-byte cut keeps the 6-byte header but ends inside the first of the two 16-byte directory
    // entries. The path "co" is shorter than any ending it could be checked against.
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"icon bytes named .ilc", folder.write("Two.ilc", twoImageIco)},
        {"icon bytes named .txt", folder.write("Two.txt", twoImageIco)},
        {"a text named .png", folder.write("Text.png", "not a picture")},
        {"a launcher without an icon", folder.write("a.desktop", "[Desktop Entry]\nExec=a\n")},
        {"icon bytes named .exe", folder.write("Icon.exe", twoImageIco)},
        {"executable named .ico", folder.write("App.ico", peWithTwoGroups())},
        {"executable without icon groups", folder.write("Plain.exe", noIcons)},
        {"empty file", folder.write("Empty.ico", "")},
        {"cut inside its directory", folder.write("Cut.ico", twoImageIco.substr(0, 20))},
        {"over the size limit", huge},
        {"missing", folder.file("missing.ico")},
        {"folder", folder.file("folder.ico")},
        {"shorter than an ending", "co"},
        {"empty path", ""},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(iconPreview(c.path).isNull()) << c.what;
}

} // namespace
} // namespace corvella::intake
