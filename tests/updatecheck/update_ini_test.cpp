// update.ini: the private-profile file both programs share, in GBK on disk.
#include "support/temp_folder.h"
#include "updatecheck/update_ini.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace corvella::updatecheck {
namespace {

using corvella::testing::readFile;
namespace fs = std::filesystem;

class UpdateIniTest : public ::testing::Test {
protected:
    corvella::testing::TempFolder folder;
    // Path of the shared file; each test's folder starts empty, so the file is absent until
    // something writes it.
    std::string ini = folder.file("update.ini");
};

TEST_F(UpdateIniTest, ReadsBackWhatItWroteAndEmptyForAnythingMissing)
{
    // A missing file, section or key all read as an empty string, the same result as a key with an
    // empty value.
    EXPECT_EQ(readProfileString(ini, "s", "k"), "");
    ASSERT_TRUE(writeProfileString(ini, "s", "k", "value"));
    EXPECT_EQ(readProfileString(ini, "s", "k"), "value");
    EXPECT_EQ(readProfileString(ini, "s", "other"), "");
    EXPECT_EQ(readProfileString(ini, "other", "k"), "");
    EXPECT_EQ(readProfileString(folder.file("missing.ini"), "s", "k"), "");
}

TEST_F(UpdateIniTest, FindsValuesAsTheWindowsReadersDo)
{
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        const char* expected;
    };
    // Names match without regard to case; blanks and tabs around brackets, keys and values are
    // trimmed; only the first '=' splits; the first matching section and its first key win, even
    // when a later section of the same name holds the key; lines before any section, lines without
    // '=' and an unclosed bracket are ignored.
    const Case cases[] = {
        {"[Program]\r\nName=x\r\n", "program", "NAME", "x"},
        {" [ A ] \r\n\t k \t=\t v w \t\r\n", "A", "k", "v w"},
        {"[A]\r\nk=v", "A", "k", "v"},
        {"[A]\nk=a=b\n", "A", "k", "a=b"},
        {"[A]\nk=\n", "A", "k", ""},
        {"[A]\nk=1\nk=2\n[a]\nk=3\n", "a", "K", "1"},
        {"[A]\nother=1\n[a]\nk=3\n", "a", "k", ""},
        {"k=top\n[A]\n", "A", "k", ""},
        {"[A]\nk\n", "A", "k", ""},
        {"[A\nk=v\n", "A", "k", ""},
        {"[\xb3\xcc\xd0\xf2]\r\n\xb3\xcc\xd0\xf2\xc3\xfb\xb3\xc6=\xd6\xd0\xce\xc4.exe\r\n", "程序",
         "程序名称", "中文.exe"},
        // 0x81 0x41 and 0x81 0x61 are two characters whose second bytes are "A" and "a".
        {"[\x81\x41]\nk=1\n", "丄", "k", "1"},
        {"[\x81\x41]\nk=1\n", "乤", "k", ""},
    };
    // The GBK cases show the file holds GBK names while lookups take UTF-8, and that case folding
    // leaves the trail byte of a double-byte character alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        folder.write("update.ini", c.file);
        EXPECT_EQ(readProfileString(ini, c.section, c.key), c.expected);
    }
}

TEST_F(UpdateIniTest, WritesInPlaceAndKeepsTheRestOfTheFile)
{
    // A comment, CRLF lines, blanks around a value and a blank line between sections must all
    // survive the three writes that follow.
    folder.write("update.ini", "; note\r\n[A]\r\nk1=1\r\nk2 = old \r\n\r\n[B]\r\nk2=b\r\n");
    // Only the value between the blanks is replaced, so "k2 = old " becomes "k2 = new ", with
    // section and key matched in another case.
    ASSERT_TRUE(writeProfileString(ini, "a", "K2", "new"));
    // A new key goes after the section's last key, before the blank line that ends it; a new
    // section is appended after a blank line, ending its lines with CRLF like the rest of the
    // file.
    ASSERT_TRUE(writeProfileString(ini, "A", "k3", "3"));
    ASSERT_TRUE(writeProfileString(ini, "C", "k", "c"));
    EXPECT_EQ(
        readFile(ini),
        "; note\r\n[A]\r\nk1=1\r\nk2 = new \r\nk3=3\r\n\r\n[B]\r\nk2=b\r\n\r\n[C]\r\nk=c\r\n");

    // With LF lines and no final newline, the write first ends the last line and then appends the
    // new key with LF.
    folder.write("update.ini", "[A]\nk=1");
    ASSERT_TRUE(writeProfileString(ini, "A", "j", "2"));
    EXPECT_EQ(readFile(ini), "[A]\nk=1\nj=2\n");
}

TEST_F(UpdateIniTest, RecordsTheProgramInGbk)
{
    // Writes the name into one section and programVersion into a second, with GBK section and key
    // names, CRLF endings and a blank line between them; the expected text spells out those bytes.
    recordRunningProgram(ini, "中文.exe");
    EXPECT_EQ(readFile(ini),
              "[\xb3\xcc\xd0\xf2]\r\n\xb3\xcc\xd0\xf2\xc3\xfb\xb3\xc6=\xd6\xd0\xce\xc4"
              ".exe\r\n\r\n[\xb0\xe6\xb1\xbe]\r\n\xb0\xe6\xb1\xbe\xba\xc5=" +
                  std::string(programVersion) + "\r\n");
    EXPECT_EQ(recordedProgramName(ini), "中文.exe");

    recordRunningProgram(ini, "Corvella");
    EXPECT_EQ(recordedProgramName(ini), "Corvella");
    // Recording a second name keeps the version entry, which is still found by its UTF-8 section
    // and key names.
    EXPECT_EQ(readProfileString(ini, "版本", "版本号"), programVersion);
}

TEST_F(UpdateIniTest, NamesGbkCannotHoldComeBackByteForByte)
{
    const std::string names[] = {
        "런처",                  // Korean: no GBK code
        "启动器 🚀",              // Chinese GBK holds, with a sign it does not
        "a \"quoted\" %41 name", // quotes and a percent sign
        "\xff\xfe not UTF-8",    // a Linux file name may be any bytes
    };
    // recordedProgramName must return each name exactly, whether or not GBK can encode it and
    // whether or not it is UTF-8 at all.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        recordRunningProgram(ini, name);
        EXPECT_EQ(recordedProgramName(ini), name);
    }
    // Readers of the GBK file see the name as far as GBK holds it.
    recordRunningProgram(ini, "런처");
    EXPECT_EQ(readProfileString(ini, "程序", "程序名称"), "??");
}

TEST_F(UpdateIniTest, AGbkNameStaysAsItWasAndNoStaleNameComesBack)
{
    // After a name GBK cannot hold, recording one it can must leave the plain GBK bytes in the
    // file and return that name, not the earlier one.
    recordRunningProgram(ini, "런처");
    recordRunningProgram(ini, "中文.exe");
    EXPECT_EQ(recordedProgramName(ini), "中文.exe");
    EXPECT_NE(readFile(ini).find("\xd6\xd0\xce\xc4.exe"), std::string::npos) << "kept in GBK";

    // A writer that knows only the GBK name renames the program; its name wins.
    recordRunningProgram(ini, "런처");
    // Writing only the GBK key, as a writer that knows nothing else would, must change what
    // recordedProgramName returns next.
    ASSERT_TRUE(writeProfileString(ini, "程序", "程序名称", "Corvella"));
    EXPECT_EQ(recordedProgramName(ini), "Corvella");
}

TEST_F(UpdateIniTest, CutsLongValuesAtACharacterBoundary)
{
    struct Case {
        std::string value;
        std::string expected;
    };
    // Values are capped at 10239 bytes: 12000 ASCII bytes become 10239 and 10239 stay whole. Each
    // "中" takes two GBK bytes, so 6000 of them are 12000 bytes and the cut falls after 5119
    // characters, at 10238 bytes.
    const Case cases[] = {
        {std::string(12000, 'x'), std::string(10239, 'x')},
        {std::string(10239, 'x'), std::string(10239, 'x')},
        // 10238 GBK bytes of "中" leave no room for the half of the next one.
        {[] {
             std::string text;
             for (int i = 0; i < 6000; ++i)
                 text += "中";
             return text;
         }(),
         [] {
             std::string text;
             for (int i = 0; i < 5119; ++i)
                 text += "中";
             return text;
         }()},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeProfileString(ini, "s", "k", c.value));
        EXPECT_EQ(readProfileString(ini, "s", "k"), c.expected);
    }
}

TEST_F(UpdateIniTest, RefusesTextsThatWouldBreakTheLines)
{
    ASSERT_TRUE(writeProfileString(ini, "s", "k", "v"));
    const std::string before = readFile(ini);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // A line break in a section or value, '=' or '[' in a key, or a key that is only blank would
    // change how the file reads back; each such write returns false and leaves the file's bytes
    // unchanged.
    const Case cases[] = {
        {"s", "k", "two\nlines"}, {"s\nt", "k", "v"}, {"s", "a=b", "v"},
        {"s", "[k]", "v"},        {"s", " ", "v"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(writeProfileString(ini, c.section, c.key, c.value)) << c.key;
    EXPECT_EQ(readFile(ini), before);
}

TEST_F(UpdateIniTest, SurvivesBinaryFilesAndHugeLines)
{
    std::string binary;
    // 64 rounds of all 256 byte values give 16384 bytes, including NULs, line breaks and lone GBK
    // lead bytes.
    for (int round = 0; round < 64; ++round) {
        for (int byte = 0; byte < 256; ++byte)
            binary += static_cast<char>(byte);
    }
    const std::string hugeLine = "[s]\nk=" + std::string(1024 * 1024, 'v') + "\n";
    // The last content ends in a lead byte with no trail byte, so the reader meets a character cut
    // off by the end of the file.
    for (const std::string& content : {binary, hugeLine, binary + "\x81"}) {
        folder.write("update.ini", content);
        EXPECT_EQ(readProfileString(ini, "t", "k"), "");
        (void)readProfileString(ini, "s", "k");
        ASSERT_TRUE(writeProfileString(ini, "t", "k", "v"));
        EXPECT_EQ(readProfileString(ini, "t", "k"), "v");
        // The new section is appended after the content, which must stay byte for byte as the
        // file's prefix.
        EXPECT_EQ(readFile(ini).substr(0, content.size()), content);
    }
}

TEST_F(UpdateIniTest, LeavesAFileTooLargeToBeOursAlone)
{
    // Over 5 MiB in all: reading still finds the value, but writing is refused and the file is
    // left exactly as it was.
    const std::string content = "[s]\r\nk=v\r\n" + std::string(5 * 1024 * 1024, '\0');
    folder.write("update.ini", content);
    EXPECT_EQ(readProfileString(ini, "s", "k"), "v");
    EXPECT_FALSE(writeProfileString(ini, "s", "k", "w"));
    EXPECT_EQ(readFile(ini), content);
}

TEST_F(UpdateIniTest, ReadOnlyFolderChangesNothing)
{
    ASSERT_TRUE(writeProfileString(ini, "s", "k", "v"));
    const auto writable = fs::status(folder.path()).permissions();
    // Leaves the folder readable and searchable but not writable, so the existing file can be read
    // while nothing can be created or replaced in the folder.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    // Restores the folder's mode on every way out of the test, the skip included, so the temporary
    // folder can still be removed.
    struct Restore {
        const fs::path& path;
        fs::perms perms;
        ~Restore() { fs::permissions(path, perms); }
    } restore{folder.path(), writable};
    {
        // Some users, such as root on POSIX systems, can write whatever the mode says; if the
        // probe file appears, the test could show nothing and is skipped.
        const std::string probe = folder.file("probe");
        folder.write("probe", "x");
        if (fs::exists(probe))
            GTEST_SKIP() << "permissions are not enforced for this user";
    }

    // Both writes fail, the old value stays, and the folder still holds only update.ini, so
    // neither write left a new or temporary file.
    EXPECT_FALSE(writeProfileString(ini, "s", "k", "w"));
    EXPECT_FALSE(writeProfileString(folder.file("new.ini"), "s", "k", "w"));
    EXPECT_EQ(readProfileString(ini, "s", "k"), "v");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

} // namespace
} // namespace corvella::updatecheck
