#include "common/file_paths.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;
using corvella::common::fileNameOf;
using corvella::common::pathFromUtf8;
using corvella::common::utf8OfPath;

namespace {

// Chinese (in and beyond GBK), spaces and a character outside the BMP, which Windows keeps as
// a surrogate pair: each must survive the trip into a path, onto the disk and back.
constexpr const char* names[] = {
    "菜单", "桌面 工具", "  前后空格 .txt", "emoji 😀 升级", "𠀀𠜎 扩展B", "plain ascii.exe",
};

TEST(FilePaths, UnicodeNamesRoundTripThroughPaths)
{
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const fs::path path = pathFromUtf8(name);
        EXPECT_EQ(utf8OfPath(path), name);
        // The path names one part: nothing in the text was taken for a separator.
        EXPECT_EQ(utf8OfPath(path.filename()), name);
        EXPECT_EQ(utf8OfPath(pathFromUtf8(std::string("run/") + name).filename()), name);
    }
}

TEST(FilePaths, FilesNamedInUnicodeAreFoundUnderTheSameName)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path folder = pathFromUtf8(scratch.path().toStdString()) / pathFromUtf8("运行 目录");
    fs::create_directory(folder);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::ofstream(folder / pathFromUtf8(name)) << name;
        std::ifstream reread(pathFromUtf8(utf8OfPath(folder) + "/" + name));
        const std::string text{std::istreambuf_iterator<char>(reread), {}};
        EXPECT_EQ(text, name);
    }
    // What the system lists is what was written, once each.
    std::size_t listed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = utf8OfPath(entry.path().filename());
        EXPECT_NE(std::find(std::begin(names), std::end(names), name), std::end(names)) << name;
        ++listed;
    }
    EXPECT_EQ(listed, std::size(names));
    // Qt, which the windows use, sees the same folder.
    EXPECT_TRUE(QDir(scratch.filePath(QStringLiteral("运行 目录"))).exists(QStringLiteral("菜单")));
}

TEST(FilePaths, FileNameOfTakesEitherSeparator)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\Program Files\\工具\\编辑器.exe", "编辑器.exe"},
        {"C:/Tools/a.exe", "a.exe"},
        {"/usr/bin/gedit", "gedit"},
        {"mixed/folder\\名字 带空格", "名字 带空格"},
        {"notepad.exe", "notepad.exe"},
        {"folder/", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileNameOf(c.path), c.name);
    }
}

} // namespace
