/*
 * Unpacks generated zip archives into a temporary folder with unpackPackage and checks the written
 * contents, modification times and modes. It also checks that unsafe or damaged entries are
 * refused with the right cause, and the user-facing text for each failure cause. Small helpers
 * read a file's permission bits and modification time as time_t, build a local time with mktime,
 * and test whether a folder is empty or missing. Mode and symlink checks depend on
 * filesHavePosixModesAndLinks, so the same tests run where files keep no Unix modes.
 */
#include "support/host_files.h"
#include "support/temp_folder.h"
#include "support/zip_fixture.h"
#include "updater/failure_text.h"
#include "updater/package_unpack.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>

namespace corvella::updater {
namespace {

namespace fs = std::filesystem;
using testing::filesHavePosixModesAndLinks;
using testing::readFile;
using testing::TempFolder;
using testing::zipArchive;
using testing::ZipEntry;
using testing::zipFile;
using testing::zipFolder;
using testing::zipSymlink;

fs::perms permissionsOf(const fs::path& file)
{
    // Masks off bits outside fs::perms::mask, leaving the permission and special bits.
    return fs::status(file).permissions() & fs::perms::mask;
}

std::time_t modifiedAt(const fs::path& file)
{
    // Converts from the file clock to the system clock first, since time_t conversion is only
    // defined for system_clock.
    return std::chrono::system_clock::to_time_t(
        std::chrono::file_clock::to_sys(fs::last_write_time(file)));
}

std::time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A value of -1 lets mktime decide whether daylight saving applies, so the expected value
    // matches a date given in local time.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

bool isEmptyOrMissing(const fs::path& folder)
{
    return !fs::exists(folder) || fs::is_empty(folder);
}

TEST(PackageUnpack, WritesFoldersFilesTimesAndModesInArchiveOrder)
{
    TempFolder temp;
    const fs::path out = temp.path() / "out";
    const std::string big(100000, 'b');
    temp.write("package.zip", zipArchive({
                                  zipFolder("docs"),
                                  zipFile("docs/a.txt", "alpha").modifiedAt({2021, 3, 4, 5, 6, 8}),
                                  zipFile("docs/b.txt", big).withMethod(testing::zipStored),
                                  zipFile("deep\\er/c.txt", "no folder entry before me"),
                                  zipFile("bin/run", "#!/bin/sh\n").withUnixMode(0104751),
                                  zipFile("stamped", "x").stampedAt(1600000000),
                              }));
    // An earlier file of the same name that nobody may write to is replaced all the same.
    temp.write("out/docs/a.txt", "old");
    // The file is left owner-read only, so replacing it needs more than opening it for writing.
    fs::permissions(out / "docs/a.txt", fs::perms::owner_read);
    // A link in its place is replaced, never written through (Windows users cannot make one).
    temp.write("elsewhere", "untouched");
    if (filesHavePosixModesAndLinks())
        fs::create_symlink(temp.path() / "elsewhere", out / "docs/b.txt");

    const auto failure = unpackPackage(temp.file("package.zip"), out);

    ASSERT_FALSE(failure) << unpackFailureText(*failure);
    EXPECT_EQ(readFile(out / "docs/a.txt"), "alpha");
    EXPECT_EQ(readFile(out / "docs/b.txt"), big);
    EXPECT_EQ(readFile(temp.file("elsewhere")), "untouched");
    // The backslash in the entry name is taken as a separator, and the folders are made though the
    // archive has no entry for them.
    EXPECT_EQ(readFile(out / "deep/er/c.txt"), "no folder entry before me");
    // The archive's date is compared as local time, while the stamped entry's 1600000000 is
    // compared as is.
    EXPECT_EQ(modifiedAt(out / "docs/a.txt"), localTime(2021, 3, 4, 5, 6, 8));
    EXPECT_EQ(modifiedAt(out / "stamped"), 1600000000);
    // Windows' files keep no modes; there the file must at least not be left read-only.
    if (filesHavePosixModesAndLinks()) {
        // 0104751 is a regular file (0100000), the setuid bit (04000) and 0751; only 0751 may
        // survive.
        EXPECT_EQ(permissionsOf(out / "bin/run"), static_cast<fs::perms>(0751)) << "no setuid bit";
    } else {
        EXPECT_NE(permissionsOf(out / "bin/run") & fs::perms::owner_write, fs::perms::none);
    }
}

TEST(PackageUnpack, RefusesWholePackageOrStopsOnBadData)
{
    TempFolder temp;
    // An absolute name that would land in our own folder rather than in the real system.
    const std::string absolute = (temp.path() / "escaped").string();
    const ZipEntry good = zipFile("good.txt", "fine");
    struct Case {
        const char* what;
        std::string archive;
        bool nothingWritten; // refused before the first byte is written
        UnpackFailure::Cause cause;
    };
    using enum UnpackFailure::Cause;
    // Each bad entry follows a good one. Where nothingWritten is false, the fault shows only in
    // the entry's data, after good.txt may already be written.
    const Case cases[] = {
        {"parent", zipArchive({good, zipFile("../escaped", "x")}), true, OutsideFolder},
        {"parent inside", zipArchive({good, zipFile("a/../../escaped", "x")}), true, OutsideFolder},
        {"backslash parent", zipArchive({good, zipFile("a\\..\\..\\escaped", "x")}), true,
         OutsideFolder},
        {"absolute", zipArchive({good, zipFile(absolute, "x")}), true, OutsideFolder},
        {"drive letter", zipArchive({good, zipFile("C:\\x", "x")}), true, OutsideFolder},
        {"empty name", zipArchive({good, zipFile("", "x")}), true, OutsideFolder},
        {"symlink", zipArchive({good, zipSymlink("link", "/etc/passwd")}), true, SymbolicLink},
        {"unknown method", zipArchive({good, zipFile("b", "x").withMethod(12)}), true,
         UnsupportedMethod},
        {"wrong crc", zipArchive({good, zipFile("b", "data").claimingCrc(1)}), false,
         SizeOrChecksum},
        {"size too big", zipArchive({good, zipFile("b", "data").claimingSize(9)}), false,
         SizeOrChecksum},
        {"size too small", zipArchive({good, zipFile("b", "data").claimingSize(2)}), false,
         SizeOrChecksum},
        {"stored size too big",
         zipArchive({good, zipFile("b", "data").withMethod(testing::zipStored).claimingSize(9)}),
         false, SizeOrChecksum},
        {"not a zip", "this is no archive", true, NotZip},
        {"missing", "", true, NotZip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = temp.path() / "out";
        // Each case starts with no output folder and no package; the missing case writes none.
        fs::remove_all(out);
        fs::remove(temp.path() / "package.zip");
        if (!c.archive.empty())
            temp.write("package.zip", c.archive);

        const auto failure = unpackPackage(temp.path() / "package.zip", out);

        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->cause, c.cause);
        EXPECT_FALSE(unpackFailureText(*failure).empty());
        // No case may create the escaped file next to the output folder.
        EXPECT_FALSE(fs::exists(temp.path() / "escaped"));
        if (c.nothingWritten) {
            EXPECT_TRUE(isEmptyOrMissing(out));
        }
    }
}

// The words the installation's message carries, cause by cause.
TEST(PackageUnpack, EachCauseHasItsOwnWords)
{
    using enum UnpackFailure::Cause;
    // The error code attached to the causes that the system refuses.
    const auto denied = std::make_error_code(std::errc::permission_denied);
    // Plain texts in the table, the failures made in the loop: GCC 12 for Windows takes a table
    // of aggregates holding strings for maybe uninitialised.
    struct Case {
        UnpackFailure::Cause cause;
        const char* entry;
        bool refusedBySystem;
        const char* words;
    };
    const Case cases[] = {
        {NotZip, "", false, "更新包不存在或不是 ZIP 文件"},
        {UnreadableArchive, "", false, "更新包已损坏，无法读取其目录"},
        {DamagedDirectory, "", false, "更新包的目录已损坏"},
        {OutsideFolder, "../x", false, "更新包中的条目“../x”指向解压文件夹之外"},
        {SymbolicLink, "link", false, "更新包中含有符号链接“link”"},
        {Encrypted, "a", false, "更新包中的条目“a”已加密"},
        {UnsupportedMethod, "a", false, "更新包中的条目“a”使用了不支持的压缩方式"},
        {CannotMakeFolder, "d/", true, "无法为“d/”建立文件夹："},
        {CannotReplace, "a", true, "无法替换“a”："},
        {CannotWrite, "a", true, "无法写入“a”："},
        {DamagedData, "a", false, "更新包中的文件“a”数据已损坏"},
        {SizeOrChecksum, "a", false, "更新包中的文件“a”长度或校验和不符"},
    };
    for (const Case& c : cases) {
        const UnpackFailure failure{c.cause, c.entry,
                                    c.refusedBySystem ? denied : std::error_code()};
        const std::string words =
            std::string(c.words) + (c.refusedBySystem ? failureCause(denied) : std::string());
        EXPECT_EQ(unpackFailureText(failure), words) << c.words;
    }
}

TEST(PackageUnpack, NamesTheEntryThatIsRefused)
{
    TempFolder temp;
    temp.write("package.zip", zipArchive({zipFile("lib/../../x", "x")}));

    const auto failure = unpackPackage(temp.path() / "package.zip", temp.path() / "out");

    ASSERT_TRUE(failure);
    // The entry is named exactly as the archive spells it, not as a resolved path.
    EXPECT_EQ(unpackFailureText(*failure), "更新包中的条目“lib/../../x”指向解压文件夹之外");
}

} // namespace
} // namespace corvella::updater
