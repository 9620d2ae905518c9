/*
 * Builds the same set of awkward entries in each folder the profile effects clean: read-only and
 * held-open files, links into and out of the folder, a fifo, a hard link, index.dat and
 * desktop.ini files. It then runs every cleaning item's effect once through makeProfileEffects and
 * checks each entry against the outcome its EntryCase gives for that folder. Files in a sibling
 * "outside" folder, reached only through links, must stay unchanged. contents records what each
 * regular file was written with, so that check can compare bytes; held keeps streams open so that
 * files count as in use. The destructor restores directory permissions so the temporary folder can
 * be removed.
 */
#include "cleaner/cleaning_effects.h"
#include "platform/testing/tree_fixtures.h"
#include "test_profile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace corvella::cleaner {
namespace {

namespace fs = std::filesystem;
using platform::SpecialFolder;

// Opened: stays, no longer read-only.
enum class Outcome { Gone, Stays, Wiped, Opened };
enum class Make {
    File,
    ReadOnlyFile,
    HeldFile, // kept open by the test: in use
    HeldReadOnlyFile,
    Folder,
    ReadOnlyFolder,      // with a file inside, so it can only go once it is writable again
    ReadOnlyFolderInUse, // with a file inside that is in use
    LinkInside,          // to locked.txt
    LinkOutsideFile,     // to outside/keep.txt
    LinkOutsideFolder,   // to outside/folder
    Fifo,
    HardLinkOutside, // another name of the read-only outside/shared.dat
};

struct EntryCase {
    const char* path; // in the cleaned folder; folders come before what they hold
    Make make;
    Outcome sweep, temporary, neighbourhood, history;
};

constexpr auto Gone = Outcome::Gone;
constexpr auto Stays = Outcome::Stays;
constexpr auto Wiped = Outcome::Wiped;
constexpr auto Opened = Outcome::Opened;

// Read across the columns: the sweep keeps every folder and every read-only file, and the
// temporary clean removes both. The neighbourhood and history cleans spare desktop.ini and the
// folder holding it. Only history wipes a held index.dat in place, a held read-only file is made
// writable instead of removed, and the fifo always stays.
const EntryCase entryCases[] = {
    {"plain.txt", Make::File, Gone, Gone, Gone, Gone},
    {"locked.txt", Make::ReadOnlyFile, Stays, Gone, Gone, Gone},
    {"held.txt", Make::HeldFile, Stays, Stays, Stays, Stays},
    {"held-locked.txt", Make::HeldReadOnlyFile, Stays, Opened, Opened, Opened},
    {"empty", Make::Folder, Stays, Gone, Gone, Gone},
    {"nest", Make::Folder, Stays, Gone, Gone, Gone},
    {"nest/inner.txt", Make::File, Gone, Gone, Gone, Gone},
    {"desktop.ini", Make::File, Gone, Gone, Stays, Stays},
    {"keep", Make::Folder, Stays, Gone, Stays, Stays},
    {"keep/DESKTOP.INI", Make::File, Gone, Gone, Stays, Stays},
    {"index.dat", Make::File, Gone, Gone, Gone, Gone},
    {"busy", Make::Folder, Stays, Stays, Stays, Stays},
    {"busy/INDEX.DAT", Make::HeldFile, Stays, Stays, Stays, Wiped},
    {"link-in", Make::LinkInside, Gone, Gone, Gone, Gone},
    {"link-out", Make::LinkOutsideFile, Gone, Gone, Gone, Gone},
    {"link-folder-out", Make::LinkOutsideFolder, Gone, Gone, Gone, Gone},
    {"pipe", Make::Fifo, Stays, Stays, Stays, Stays},
    {"\xff\xfe-not-utf8.tmp", Make::File, Gone, Gone, Gone, Gone},
    {"shut", Make::ReadOnlyFolder, Stays, Gone, Gone, Gone},
    {"shut-busy", Make::ReadOnlyFolderInUse, Stays, Opened, Opened, Opened},
    {"shared", Make::Folder, Stays, Gone, Gone, Gone},
    {"shared/index.dat", Make::HardLinkOutside, Stays, Gone, Gone, Gone},
};

// Lists the kinds whose write bit make() removes; check() compares writability only for these.
bool isReadOnly(Make make)
{
    return make == Make::ReadOnlyFile || make == Make::HeldReadOnlyFile ||
           make == Make::ReadOnlyFolder || make == Make::ReadOnlyFolderInUse;
}

// Reads the entry's own mode without following links.
bool ownerMayWrite(const fs::path& path)
{
    return (fs::symlink_status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
}

// Long enough to have something after the index header, and no zeros in it.
std::string indexBytes()
{
    std::string bytes;
    for (int i = 0; i < 200; ++i)
        bytes += static_cast<char>('A' + i % 26);
    return bytes;
}

// Keeps the first 64 bytes and zeroes the rest at the same length; for the 200 bytes of
// indexBytes, that is 64 letters followed by 136 zero bytes. The input must hold at least 64
// bytes.
std::string wiped(const std::string& bytes)
{
    return bytes.substr(0, 64) + std::string(bytes.size() - 64, '\0');
}

// Cookies and InternetCache share the sweep column; History and the History folder under Windows
// fall to the default history column.
Outcome expected(const EntryCase& entry, SpecialFolder folder)
{
    switch (folder) {
    case SpecialFolder::Cookies:
    case SpecialFolder::InternetCache: return entry.sweep;
    case SpecialFolder::Temporary: return entry.temporary;
    case SpecialFolder::NetworkNeighbourhood: return entry.neighbourhood;
    default: return entry.history;
    }
}

// Lets the temporary folder's own clean-up into whatever the test made read-only.
void openUp(const fs::path& root)
{
    std::error_code error;
    // Errors go to `error` instead of throwing, because this runs from a destructor. Only real
    // directories get owner_all added, so a link is never followed to change its target.
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::end(it);
         it.increment(error))
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
}

class FolderEffects : public ::testing::Test {
protected:
    // Runs before members are destroyed, so held streams close and the profile removes its
    // temporary folder only after read-only folders are writable again.
    ~FolderEffects() override { openUp(profile.temp.path()); }

    void makeOutside()
    {
        outside = profile.temp.path() / "outside";
        profile.temp.write("outside/keep.txt", "not ours");
        profile.temp.write("outside/folder/kept.txt", "not ours either");
        profile.temp.write("outside/shared.dat", indexBytes());
        // shared.dat is left owner-read-only; because the hard link inside "shared" shares this
        // mode and data, any change made through the link shows up in the test's final checks.
        fs::permissions(outside / "shared.dat", fs::perms::owner_read);
    }

    void make(const fs::path& root, const EntryCase& entry)
    {
        const auto path = root / entry.path;
        // Only a name that is exactly index.dat or INDEX.DAT gets indexBytes; every other file
        // gets text naming its own path.
        const auto content = fs::path(entry.path).filename() == "INDEX.DAT" ||
                                     fs::path(entry.path).filename() == "index.dat"
                                 ? indexBytes()
                                 : std::string("junk in ") + entry.path;
        switch (entry.make) {
        case Make::File:
        case Make::ReadOnlyFile:
        case Make::HeldFile:
        case Make::HeldReadOnlyFile:
            std::ofstream(path, std::ios::binary) << content;
            contents[path] = content;
            // The mode is changed after writing, and the file is held open after that, so the
            // content is always in place first.
            if (isReadOnly(entry.make))
                fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
            if (entry.make == Make::HeldFile || entry.make == Make::HeldReadOnlyFile)
                held.emplace_back(path, std::ios::binary);
            break;
        case Make::Folder: fs::create_directory(path); break;
        case Make::ReadOnlyFolder:
        case Make::ReadOnlyFolderInUse:
            fs::create_directory(path);
            std::ofstream(path / "inner.txt") << "inside a read-only folder";
            if (entry.make == Make::ReadOnlyFolderInUse)
                held.emplace_back(path / "inner.txt");
            // The write bit is removed last, because after that nothing can be created inside the
            // folder.
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec);
            break;
        // A relative target, so the link resolves to the locked.txt beside it in the same folder.
        case Make::LinkInside: fs::create_symlink("locked.txt", path); break;
        case Make::LinkOutsideFile: fs::create_symlink(outside / "keep.txt", path); break;
        case Make::LinkOutsideFolder: fs::create_directory_symlink(outside / "folder", path); break;
        // A failed assertion here returns only from make(), not from the test.
        case Make::Fifo: ASSERT_TRUE(platform::testing::makeFifo(path.string())); break;
        case Make::HardLinkOutside: fs::create_hard_link(outside / "shared.dat", path); break;
        }
    }

    void check(const fs::path& root, SpecialFolder folder)
    {
        // symlink_status throughout, so entries are judged as themselves and never through a
        // link's target.
        ASSERT_TRUE(fs::is_directory(fs::symlink_status(root))) << root;
        for (const auto& entry : entryCases) {
            const auto path = root / entry.path;
            const auto outcome = expected(entry, folder);
            const bool present = fs::exists(fs::symlink_status(path));
            EXPECT_EQ(present, outcome != Outcome::Gone) << path;
            if (present && isReadOnly(entry.make)) {
                // A read-only entry that is still present must be writable exactly when its
                // outcome is Opened.
                EXPECT_EQ(ownerMayWrite(path), outcome == Outcome::Opened) << path;
            }
            const auto content = contents.find(path);
            // Folders, links and other non-file kinds recorded no content, so only their presence
            // is checked.
            if (!present || content == contents.end())
                continue;
            EXPECT_EQ(testing::readFile(path.string()),
                      outcome == Outcome::Wiped ? wiped(content->second) : content->second)
                << path;
        }
    }

    TestProfile profile;
    fs::path outside;
    std::map<fs::path, std::string> contents;
    // Streams kept open for the fixture's life make these files count as in use.
    std::vector<std::ifstream> held;
};

TEST_F(FolderEffects, EachEntryMeetsItsEffectAndNothingOutsideTheFoldersChanges)
{
    makeOutside();
    // A History folder under the Windows folder, judged by the history column through
    // SpecialFolder::Windows.
    const auto history = fs::path(profile.folder(SpecialFolder::Windows)) / "History";
    fs::create_directory(history);
    const std::pair<fs::path, SpecialFolder> folders[] = {
        {profile.folder(SpecialFolder::Cookies), SpecialFolder::Cookies},
        {profile.folder(SpecialFolder::InternetCache), SpecialFolder::InternetCache},
        {profile.folder(SpecialFolder::Temporary), SpecialFolder::Temporary},
        {profile.folder(SpecialFolder::NetworkNeighbourhood), SpecialFolder::NetworkNeighbourhood},
        {profile.folder(SpecialFolder::History), SpecialFolder::History},
        {history, SpecialFolder::Windows},
    };
    for (const auto& [root, _] : folders)
        for (const auto& entry : entryCases)
            make(root, entry);

    // One effects object runs each cleaning item's effect once, in cleaningItems order.
    auto effects = makeProfileEffects(profile.services());
    for (const auto& item : cleaningItems)
        effects->carryOut(item.effect);

    for (const auto& [root, folder] : folders) {
        SCOPED_TRACE(root.string());
        check(root, folder);
    }
    // The link targets and the hard-linked shared.dat must keep both their bytes and their mode.
    EXPECT_EQ(testing::readFile((outside / "keep.txt").string()), "not ours");
    EXPECT_EQ(testing::readFile((outside / "folder/kept.txt").string()), "not ours either");
    EXPECT_EQ(testing::readFile((outside / "shared.dat").string()), indexBytes());
    EXPECT_EQ(fs::status(outside / "shared.dat").permissions(), fs::perms::owner_read);
}

TEST_F(FolderEffects, ATreeTenThousandFoldersDeepIsPurged)
{
    const auto temporary = profile.folder(SpecialFolder::Temporary);
    // A chain of 10,000 nested folders inside the temporary folder.
    ASSERT_TRUE(platform::testing::makeFolderChain(temporary, 10'000, "deeper"));

    makeProfileEffects(profile.services())->carryOut(Effect::TemporaryFolder);

    // The purge empties the temporary folder but keeps the folder itself.
    EXPECT_TRUE(fs::is_directory(temporary));
    EXPECT_TRUE(fs::is_empty(temporary));
}

} // namespace
} // namespace corvella::cleaner
