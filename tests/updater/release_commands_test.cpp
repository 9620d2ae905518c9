// The corvella-release tool's keygen, package and manifest commands, run as its own process; what
// they make is read back the way the programs read it.
#include "common/file_paths.h"
#include "platform/native_files.h"
#include "support/host_files.h"
#include "support/temp_folder.h"
#include "support/tool_run.h"
#include "updatecheck/manifest.h"
#include "updater/package_verification.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <unzip.h>

namespace corvella::updater {
namespace {

namespace fs = std::filesystem;
using corvella::testing::filesHavePosixModesAndLinks;
using corvella::testing::readFile;
using corvella::testing::ToolRun;

// Starts the release tool as its own process and collects its exit code, standard output and error
// text.
ToolRun runTool(const QStringList& arguments)
{
    // The setting only matters to the address commands; any value will do.
    return corvella::testing::runTool(CORVELLA_RELEASE_TOOL, arguments, "CORVELLA_ADDRESS_PASSWORD",
                                      "unused");
}

// fromStdString reads the bytes as UTF-8, so the Chinese and emoji names below reach the tool
// unchanged.
QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

struct ZipEntry {
    std::string name;
    // The high byte of the entry's "version made by"; the zip format uses 3 for Unix.
    unsigned long madeByHost;
    unsigned long mode; // the Unix mode, file type included
    std::string contents;
    // The entry's stored date and time as minizip decodes it.
    tm_unz time;
};

// Opens the archive through the platform helper so non-ASCII paths work, and lists the entries in
// the order they are stored, which the packaging test checks. The unique_ptr closes the archive on
// every return, and an archive that cannot be opened gives an empty list, so callers fail on the
// count instead of crashing.
std::vector<ZipEntry> listZip(const std::string& archive)
{
    const std::unique_ptr<void, int (*)(unzFile)> zip(
        platform::openZipForReading(common::pathFromUtf8(archive)), unzClose);
    std::vector<ZipEntry> entries;
    if (!zip)
        return entries;
    for (int more = unzGoToFirstFile(zip.get()); more == UNZ_OK;
         more = unzGoToNextFile(zip.get())) {
        unz_file_info64 info{};
        char name[512] = {};
        unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0);
        // Sized to the promised length; the read below may deliver fewer bytes or an error.
        std::string contents(info.uncompressed_size, '\0');
        if (unzOpenCurrentFile(zip.get()) == UNZ_OK) {
            const int read = unzReadCurrentFile(zip.get(), contents.data(),
                                                static_cast<unsigned>(contents.size()));
            // Keeps only the bytes actually read; a negative error code leaves the contents empty.
            contents.resize(static_cast<std::size_t>(std::max(read, 0)));
            // minizip checks the CRC when a fully read entry is closed, so damaged contents
            // surface here.
            EXPECT_EQ(unzCloseCurrentFile(zip.get()), UNZ_OK) << name << ": CRC";
        }
        // The host sits in the high byte of version and the Unix mode in the high 16 bits of the
        // external attributes.
        entries.push_back(
            {name, info.version >> 8, info.external_fa >> 16, contents, info.tmu_date});
    }
    return entries;
}

// File-type bits of a Unix mode, written in octal: folder and regular file.
constexpr unsigned long unixFolder = 0040000;
constexpr unsigned long unixFile = 0100000;
constexpr unsigned long unixHost = 3;

class ReleaseCommandsTest : public ::testing::Test {
protected:
    corvella::testing::TempFolder folder;

    // Only the last folder of the path gets mode; parents made on the way keep the default.
    void makeFolder(const std::string& name, fs::perms mode) const
    {
        const fs::path made = folder.path() / common::pathFromUtf8(name);
        fs::create_directories(made);
        fs::permissions(made, mode);
    }
    std::string writeFile(const std::string& name, const std::string& bytes, fs::perms mode) const
    {
        std::string path = folder.write(name, bytes);
        fs::permissions(common::pathFromUtf8(path), mode);
        return path;
    }
    // A new key pair; returns the public key as printed.
    std::string keygen(const std::string& name) const
    {
        const ToolRun run = runTool({"keygen", q(folder.file(name))});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        return run.output.empty() ? run.output : run.output.substr(0, run.output.size() - 1);
    }
};

TEST_F(ReleaseCommandsTest, KeygenWritesAnOwnerOnlyKeyOnceAndPrintsItsPublicKey)
{
    const ToolRun run = runTool({"keygen", q(folder.file("release.key"))});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(std::regex_match(run.output, std::regex("[0-9a-f]{64}\n"))) << run.output;
    const std::string key = readFile(folder.file("release.key"));
    // 128 hex digits are the 64 bytes of a libsodium signing secret key, followed by one newline.
    ASSERT_TRUE(std::regex_match(key, std::regex("[0-9a-f]{128}\n"))) << key;
    // A libsodium secret key ends with its public key.
    EXPECT_EQ(key.substr(64, 64), run.output.substr(0, 64));
    // Modes are only checked where the file system has POSIX modes.
    if (filesHavePosixModesAndLinks()) {
        EXPECT_EQ(fs::status(folder.file("release.key")).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
    }

    // A second keygen onto an existing key must refuse with exit code 2, print nothing and leave
    // the old key byte for byte.
    const ToolRun again = runTool({"keygen", q(folder.file("release.key"))});
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_EQ(again.output, "");
    EXPECT_EQ(readFile(folder.file("release.key")), key);
}

TEST_F(ReleaseCommandsTest, PackageListsFoldersBeforeTheirFilesAndKeepsModesTimesAndContents)
{
    using namespace std::chrono;
    makeFolder("release/empty", fs::perms(0700));
    makeFolder("release/data", fs::perms(0755));
    makeFolder("release/data/inner", fs::perms(0750));
    writeFile("release/Corvella", "new program", fs::perms(0755));
    const std::string notes = writeFile("release/data/notes.txt", "notes", fs::perms(0644));
    writeFile("release/data/inner/key.bin", std::string("\0\1\2", 3), fs::perms(0600));
    // An even second, since a zip's DOS time stores seconds in steps of two and an odd one could
    // not come back exactly.
    const sys_seconds stamp = sys_days{year{2021} / 3 / 4} + hours{5} + minutes{6} + seconds{8};
    fs::last_write_time(notes, file_clock::from_sys(stamp));

    const ToolRun run =
        runTool({"package", q(folder.file("release")), q(folder.file("update.zip"))});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "");

    struct Expected {
        const char* name;
        unsigned long mode;
        std::string contents;
    };
    // Expected archive order: byte order of the names, which puts "Corvella" before the lower-case
    // names and each folder entry, with its trailing slash, before the entries inside it.
    const std::vector<Expected> expected = {
        {"Corvella", unixFile | 0755, "new program"},
        {"data/", unixFolder | 0755, ""},
        {"data/inner/", unixFolder | 0750, ""},
        {"data/inner/key.bin", unixFile | 0600, std::string("\0\1\2", 3)},
        {"data/notes.txt", unixFile | 0644, "notes"},
        {"empty/", unixFolder | 0700, ""},
    };
    const std::vector<ZipEntry> entries = listZip(folder.file("update.zip"));
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(entries[i].name, expected[i].name);
        // Every entry claims a Unix host, on Windows too.
        EXPECT_EQ(entries[i].madeByHost, unixHost);
        // Windows' files have no modes of their own to keep.
        if (filesHavePosixModesAndLinks()) {
            EXPECT_EQ(entries[i].mode, expected[i].mode) << std::oct << entries[i].mode;
        } else {
            // The 0170000 mask keeps only the file-type bits, so on Windows just folder versus
            // file is compared.
            EXPECT_EQ(entries[i].mode & 0170000, expected[i].mode & 0170000) << entries[i].mode;
        }
        EXPECT_EQ(entries[i].contents, expected[i].contents);
    }

    // Zip times carry no time zone and are written in local time, so the stamp is turned into
    // local fields to compare.
    const std::time_t seconds = system_clock::to_time_t(stamp);
    const std::tm local = *std::localtime(&seconds);
    // Entry 4 in the order above is data/notes.txt, the file whose time was set.
    const tm_unz& time = entries[4].time;
    EXPECT_EQ(std::vector<int>({int(time.tm_year), int(time.tm_mon), int(time.tm_mday),
                                int(time.tm_hour), int(time.tm_min), int(time.tm_sec)}),
              std::vector<int>({local.tm_year + 1900, local.tm_mon, local.tm_mday, local.tm_hour,
                                local.tm_min, local.tm_sec}));
}

// An installed run folder, a build's say, is packaged as it stands: the user's catalogue,
// address store and update.ini at its top would overwrite the user's own, so they stay out
// (letter case ignored, as Windows names files); the same names further down are the package's.
// Names outside ASCII arrive in the archive as UTF-8, from a folder named so too.
TEST_F(ReleaseCommandsTest, PackageLeavesOutTheUsersDataAndKeepsUnicodeNames)
{
    const std::string release = "发布 目录";
    writeFile(release + "/Corvella", "new program", fs::perms(0755));
    writeFile(release + "/menu", "the user's catalogue", fs::perms(0600));
    writeFile(release + "/Address.DLL", "the user's address store", fs::perms(0600));
    writeFile(release + "/update.ini", "[Corvella]", fs::perms(0644));
    writeFile(release + "/帮助/menu", "a help page", fs::perms(0644));
    writeFile(release + "/说明 😀.txt", "notes", fs::perms(0644));

    const std::string archive = "更新 包 😀.zip";
    const ToolRun run = runTool({"package", q(folder.file(release)), q(folder.file(archive))});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The left-out names come out one per line in sorted order; Address.DLL is matched regardless
    // of its letter case.
    EXPECT_EQ(run.output, "left out Address.DLL: the user's own data\n"
                          "left out menu: the user's own data\n"
                          "left out update.ini: the user's own data\n");

    std::vector<std::string> names;
    for (const ZipEntry& entry : listZip(folder.file(archive)))
        names.push_back(entry.name);
    // Sorted here, since this test asks only which names are stored, not in what order.
    std::sort(names.begin(), names.end());
    // "帮助/menu" stays in because only names at the top of the folder are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"Corvella", "帮助/", "帮助/menu", "说明 😀.txt"}));
}

TEST_F(ReleaseCommandsTest, ManifestReadsBackAndItsPackageVerifiesWithTheKeygenKey)
{
    const std::string publicKey = keygen("release.key");
    writeFile("release/Corvella", "new program", fs::perms(0755));
    ASSERT_EQ(
        runTool({"package", q(folder.file("release")), q(folder.file("update.zip"))}).exitCode, 0);

    const ToolRun run =
        runTool({"manifest", "--notes", "修复了若干问题\n支持 <&\"'> 与 \\r\\ 标记", "--version",
                 "1.0.0.7", "--url", "http://a.example/soft/update.zip?a=1&b=2", "--package",
                 q(folder.file("update.zip")), "--key", q(folder.file("release.key"))});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Starts-with check: rfind from position 0 finds the XML declaration naming GBK only at the
    // very start.
    EXPECT_EQ(run.output.rfind(R"(<?xml version="1.0" encoding="GBK"?>)", 0), 0u);

    const auto value = [&run](const char* attribute) {
        return updatecheck::manifestValue(run.output, updatecheck::versionInfoPath, attribute);
    };
    EXPECT_EQ(value(updatecheck::versionAttribute), "1.0.0.7");
    // The newline comes back as the three characters backslash, r, backslash, the same as the
    // marker already in the notes, and the XML special characters read back unescaped.
    EXPECT_EQ(value(updatecheck::releaseNotesAttribute),
              "修复了若干问题\\r\\支持 <&\"'> 与 \\r\\ 标记");
    EXPECT_EQ(value(updatecheck::packageUrlAttribute), "http://a.example/soft/update.zip?a=1&b=2");
    // Built from the manifest's attributes exactly as the update check reads them: version, size,
    // digest, signature.
    const PackagePromise promise{
        value(updatecheck::versionAttribute), value(updatecheck::packageSizeAttribute),
        value(updatecheck::packageSha256Attribute), value(updatecheck::packageSignatureAttribute)};
    EXPECT_EQ(promise.size, std::to_string(fs::file_size(folder.file("update.zip"))));
    EXPECT_EQ(verifyPackage(folder.file("update.zip"), promise, publicKey),
              PackageVerdict::Verified);
    // The same package offered as another version does not verify.
    PackagePromise offeredAsNewer = promise;
    // The version is part of the signed text, so the same bytes under another version fail on the
    // signature.
    offeredAsNewer.version = "1.0.0.9";
    EXPECT_EQ(verifyPackage(folder.file("update.zip"), offeredAsNewer, publicKey),
              PackageVerdict::BadSignature);
}

TEST_F(ReleaseCommandsTest, RefusesWithOneLineAndExitCodeTwo)
{
    keygen("release.key");
    const std::string key = readFile(folder.file("release.key"));
    writeFile("pair-mismatch.key", std::string(128, '0') + "\n", fs::perms(0600));
    // Only the first 100 of 128 digits and no newline.
    writeFile("short.key", key.substr(0, 100), fs::perms(0600));
    writeFile("release/Corvella", "new program", fs::perms(0755));
    writeFile("linked/Corvella", "new program", fs::perms(0755));
    // Links are refused; Windows users cannot make them, so there the case is left out.
    if (filesHavePosixModesAndLinks())
        fs::create_symlink("Corvella", folder.path() / "linked/program");
    const std::string file = writeFile("plain.txt", "text", fs::perms(0644));
    // A good package made beforehand, so the manifest cases have a real archive to point at.
    ASSERT_EQ(runTool({"package", q(folder.file("release")), q(folder.file("good.zip"))}).exitCode,
              0);

    const QString release = q(folder.file("release"));
    const QString out = q(folder.file("out.zip"));
    // A complete, valid manifest call; several cases below spoil just one part of it.
    const auto manifest = [&](const QString& version, const QString& notes, const QString& keyFile,
                              const QString& package) {
        return QStringList{
            "manifest",  "--version", version, "--notes", notes, "--url", "http://a.example/u.zip",
            "--package", package,     "--key", keyFile};
    };
    const QString goodKey = q(folder.file("release.key"));
    const QString goodZip = q(folder.file("good.zip"));
    // Each list is one misuse: missing or extra arguments, an existing or unplaceable key file, a
    // missing or non-folder source, an archive inside or equal to the source, an unknown or
    // repeated option, a missing --key, an empty or tab-holding version, notes with no GBK form,
    // and a missing, folder, short or mismatched package or key.
    std::vector<QStringList> cases = {
        {"keygen"},
        {"keygen", q(folder.file("a.key")), q(folder.file("b.key"))},
        {"keygen", goodKey},
        {"keygen", q(folder.file("no-such-folder/a.key"))},
        {"package", release},
        {"package", q(folder.file("missing")), out},
        {"package", q(file), out},
        {"package", release, q(folder.file("release/self.zip"))},
        {"package", release, release},
        {"manifest", "--version", "1", "--notes", "x", "--url", "u", "--package", goodZip},
        manifest("1", "x", goodKey, goodZip).replaceInStrings("--url", "--address"),
        manifest("1", "x", goodKey, goodZip).replaceInStrings("--notes", "--version"),
        manifest("", "x", goodKey, goodZip),
        manifest("1\t2", "x", goodKey, goodZip),
        manifest("1", "emoji 😀 has no GBK form", goodKey, goodZip),
        manifest("1", "x", goodKey, q(folder.file("missing.zip"))),
        manifest("1", "x", goodKey, release),
        manifest("1", "x", q(folder.file("missing.key")), goodZip),
        manifest("1", "x", q(folder.file("short.key")), goodZip),
        manifest("1", "x", q(folder.file("pair-mismatch.key")), goodZip),
    };
    if (filesHavePosixModesAndLinks())
        cases.push_back({"package", q(folder.file("linked")), out});
    // Each refusal must end with exit code 2, nothing on standard output and exactly one error
    // line that begins with the tool's name.
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors.rfind("corvella-release: ", 0), 0u) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
    // After every refusal nothing was written: the key is untouched, and neither archive nor the
    // second key of the two-argument keygen exists.
    EXPECT_EQ(readFile(folder.file("release.key")), key);
    EXPECT_FALSE(fs::exists(folder.file("out.zip")));
    EXPECT_FALSE(fs::exists(folder.file("release/self.zip")));
    EXPECT_FALSE(fs::exists(folder.file("a.key")));
}

} // namespace
} // namespace corvella::updater
