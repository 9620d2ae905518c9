/*
 * Tests the install journal's text form: journalText writes an InstallJournal and readJournal
 * parses it back, giving nothing for text that is damaged, unsealed or names paths outside the
 * installation folder. A journal holds a backup folder name, steps of Folder or File kind with a
 * target, an optional source and a flag, and a program path. isBackupFolderName decides which
 * backup folder names count as the installation's own.
 */
#include "updatecheck/install_journal.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace corvella::updatecheck {
namespace {

using Kind = InstallStep::Kind;

// Names with a blank, a newline, a percent sign and Hangul check that any name survives the
// line-based text form.
InstallJournal sample()
{
    return {".update-backup-2",
            {{Kind::Folder, "lib", {}, false},
             {Kind::File, "lib/with blank\nand line%", "lib/with blank\nand line%", false},
             {Kind::File, "readme.txt", "readme.txt", true},
             {Kind::File, "Corvella", {}, true},
             {Kind::File, "한국어 런처", "Corvella", true}},
            "한국어 런처"};
}

class InstallJournalTest : public ::testing::Test {
protected:
    // libsodium must be initialised before its functions are used; the suite does it once, before
    // any journal is written or read.
    static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }
};

TEST_F(InstallJournalTest, ReadsBackWhatWasWrittenWhateverTheNamesHold)
{
    const auto journal = sample();
    EXPECT_EQ(readJournal(journalText(journal)), journal);
}

TEST_F(InstallJournalTest, DamagedOrEscapingJournalsAreNeverFollowed)
{
    const std::string whole = journalText(sample());
    std::string altered = whole;
    // Changes a single letter inside the sealed body, so only the seal can reveal the change.
    altered[altered.find("readme")] = 'R';
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"cut before the seal", whole.substr(0, whole.rfind("seal "))},
        {"one byte altered", altered},
        {"no journal at all", "[程序]\r\n程序名称=Corvella\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(readJournal(c.text).has_value());
    }
}

TEST_F(InstallJournalTest, SealedJournalsNamingPathsOutsideTheFolderAreRefused)
{
    // Each journal is sealed by journalText first, so the refusals below come from the path
    // checks, not from the seal.
    const auto withStep = [](InstallStep step) {
        auto journal = sample();
        journal.steps.push_back(std::move(step));
        return journal;
    };
    auto otherBackup = sample();
    otherBackup.backupFolder = "../elsewhere";
    auto homeBackup = sample();
    homeBackup.backupFolder = "Documents";
    auto outsideProgram = sample();
    outsideProgram.program = "/usr/bin/x";
    const struct {
        const char* what;
        InstallJournal journal;
    } cases[] = {
        {"target ../x", withStep({Kind::File, "../x", "x", false})},
        {"target a/../../x", withStep({Kind::File, "a/../../x", "x", false})},
        {"absolute target", withStep({Kind::File, "/etc/passwd", "x", true})},
        {"absolute source", withStep({Kind::File, "x", "/etc/passwd", false})},
        {"source ../x", withStep({Kind::File, "x", "../x", false})},
        {"folder ..", withStep({Kind::Folder, "..", {}, false})},
        {"empty part", withStep({Kind::File, "a//b", "b", false})},
        {"backup folder ../elsewhere", otherBackup},
        {"backup folder of another name", homeBackup},
        {"absolute program", outsideProgram},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(readJournal(journalText(c.journal)).has_value());
    }
}

TEST_F(InstallJournalTest, BackupFolderNamesAreTheInstallationsOwn)
{
    // Accepted: the bare name, or the name with a hyphen and a decimal number; refused: an empty
    // or non-digit number, a path, near-miss names and the dot entries.
    for (const char* name : {".update-backup", ".update-backup-2", ".update-backup-17"})
        EXPECT_TRUE(isBackupFolderName(name)) << name;
    for (const char* name : {"", ".update-backup-", ".update-backup-x", ".update-backup/..",
                             "update-backup", ".update-backups", "..", "."})
        EXPECT_FALSE(isBackupFolderName(name)) << name;
}

} // namespace
} // namespace corvella::updatecheck
