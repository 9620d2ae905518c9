/*
 * Exercises FdFileTree through purgeFolder, sweepFiles and direct walks on real temp folders.
 * Cases cover entries vanishing mid-walk, shared folders where only the user's own entries count,
 * a starting folder that is a link, files swapped after listing, and desktop session files that
 * stay only at the top of the starting folder. Two visitor wrappers change the disk at the moment
 * an entry is shown, so the walker meets a tree that differs from what it listed.
 */
#include "cleaner/folder_cleaning.h"
#include "platform/posix/cleaning/fd_file_tree.h"
#include "support/temp_folder.h"
#include "test_profile.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace corvella::cleaner {
namespace {

namespace fs = std::filesystem;
using platform::CleanableFolder;
using platform::FileTree;
using platform::TreeEntry;
using platform::TreeFolder;
using platform::TreeVisitor;

// At the first entry it is shown, removes every other entry of the starting folder.
class VanishingSiblings final : public FileTree {
public:
    VanishingSiblings(FileTree& tree, fs::path root) : tree_(tree), root_(std::move(root)) {}

    bool walk(const CleanableFolder& folder, TreeVisitor& visitor) override
    {
        // A new Meddler for each walk, so each walk disturbs the folder only once.
        Meddler meddler(visitor, root_);
        return tree_.walk(folder, meddler);
    }

private:
    class Meddler final : public TreeVisitor {
    public:
        Meddler(TreeVisitor& inner, fs::path root) : inner_(inner), root_(std::move(root)) {}
        // Meddles before passing the folder on, so the inner visitor already sees its siblings
        // gone.
        bool enterFolder(TreeFolder& parent, const TreeEntry& folder) override
        {
            meddle(folder);
            return inner_.enterFolder(parent, folder);
        }
        void leaveFolder(TreeFolder& parent, const TreeEntry& folder) override
        {
            inner_.leaveFolder(parent, folder);
        }
        void visitFile(TreeFolder& parent, const TreeEntry& file) override
        {
            meddle(file);
            inner_.visitFile(parent, file);
        }

    private:
        void meddle(const TreeEntry& current)
        {
            // exchange returns the old flag, so only the first entry shown triggers removal.
            if (std::exchange(done_, true))
                return;
            // Removes every top-level entry of root whose name differs from the current entry's
            // name.
            for (const auto& entry : fs::directory_iterator(root_))
                if (entry.path().filename() != current.name)
                    fs::remove_all(entry.path());
        }

        TreeVisitor& inner_;
        fs::path root_;
        bool done_ = false;
    };

    FileTree& tree_;
    fs::path root_;
};

void makeTree(const corvella::testing::TempFolder& temp, const std::string& under)
{
    for (const char* name : {"a/1.txt", "a/b/2.txt", "c/3.txt", "d.txt", "e/f/g/4.txt"})
        temp.write(under + "/" + name, "junk");
}

TEST(TreeWalk, FoldersVanishingMidWalkLeaveTheRestOfThePurgeGoingOn)
{
    corvella::testing::TempFolder temp;
    makeTree(temp, "tree");
    platform::posix::FdFileTree real("/proc", testUserId());
    VanishingSiblings tree(real, temp.path() / "tree");

    // The purge must empty the tree despite entries vanishing under it, and must keep the starting
    // folder itself.
    purgeFolder(tree, {(temp.path() / "tree").string(), false}, {});

    EXPECT_TRUE(fs::is_directory(temp.path() / "tree"));
    EXPECT_TRUE(fs::is_empty(temp.path() / "tree"));
}

// A folder shared with other users is cleaned of the user's own entries only.
TEST(TreeWalk, InASharedFolderOnlyTheUsersOwnEntriesAreSeen)
{
    const struct {
        const char* what;
        bool walkedAsOwner;
        bool onlyOwnEntries;
        bool purged;
    } cases[] = {
        {"own entries in a shared folder", true, true, true},
        {"another user's entries in a shared folder", false, true, false},
        {"another user's entries in a folder of one's own", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        corvella::testing::TempFolder temp;
        makeTree(temp, "shared");
        // Adding one to the id makes the walker treat the files as another user's.
        platform::posix::FdFileTree tree("/proc", testUserId() + (c.walkedAsOwner ? 0 : 1));

        purgeFolder(tree, {(temp.path() / "shared").string(), c.onlyOwnEntries}, {});

        EXPECT_EQ(fs::is_empty(temp.path() / "shared"), c.purged);
        EXPECT_EQ(fs::exists(temp.path() / "shared/e/f/g/4.txt"), !c.purged);
    }
}

TEST(TreeWalk, AStartingFolderThatIsALinkIsNotFollowed)
{
    corvella::testing::TempFolder temp;
    makeTree(temp, "real");
    fs::create_directory_symlink(temp.path() / "real", temp.path() / "link");
    platform::posix::FdFileTree tree("/proc", testUserId());

    // Neither the purge nor the sweep may go through the link into real.
    purgeFolder(tree, {(temp.path() / "link").string(), false}, {});
    sweepFiles(tree, {(temp.path() / "link").string(), false});

    EXPECT_TRUE(fs::exists(temp.path() / "real/e/f/g/4.txt"));
    EXPECT_TRUE(fs::exists(temp.path() / "real/d.txt"));
}

// Swaps another read-only file in under the name of each file shown, then asks for changes
// to the file as it was listed.
class SwappingVisitor final : public TreeVisitor {
public:
    explicit SwappingVisitor(fs::path stranger) : stranger_(std::move(stranger)) {}

    bool enterFolder(TreeFolder&, const TreeEntry&) override { return true; }
    void leaveFolder(TreeFolder&, const TreeEntry&) override {}
    void visitFile(TreeFolder& parent, const TreeEntry& file) override
    {
        // The stranger takes the listed file's name, so the entry no longer matches the file now
        // on disk.
        fs::rename(stranger_, stranger_.parent_path() / "tree" / file.name);
        cleared = parent.clearReadOnly(file);
        opened = parent.openExisting(file) != nullptr;
    }

    bool cleared = false;
    bool opened = false;

private:
    fs::path stranger_;
};

TEST(TreeWalk, AFileSwappedSinceTheListingIsNeitherOpenedNorMadeWritable)
{
    corvella::testing::TempFolder temp;
    // Both files are read-only for their owner, so a successful clearReadOnly would show up in the
    // permissions.
    temp.write("tree/index.dat", std::string(100, 'a'));
    temp.write("stranger", std::string(100, 's'));
    for (const char* name : {"tree/index.dat", "stranger"})
        fs::permissions(temp.path() / name, fs::perms::owner_read);
    platform::posix::FdFileTree tree("/proc", testUserId());
    SwappingVisitor swapping(temp.path() / "stranger");

    tree.walk({(temp.path() / "tree").string(), false}, swapping);

    EXPECT_FALSE(swapping.cleared);
    EXPECT_FALSE(swapping.opened);
    // The path now holds the stranger, which must still carry owner_read only.
    EXPECT_EQ(fs::status(temp.path() / "tree/index.dat").permissions(), fs::perms::owner_read);
}

TEST(TreeWalk, TheDesktopSessionsFilesStayInTheStartingFolderOnly)
{
    const struct {
        const char* path;
        bool stays;
    } cases[] = {
        {".X11-unix/X0", true},
        {".ICE-unix/1234", true},
        {".X0-lock", true},
        {"xauth_AbCdEf", true},
        {"systemd-private-0123-colord.service-Xy/tmp/f", true},
        {"ssh-XXXXabcd/agent.42", true},
        {".Xresources", false},
        {"session/.X11-unix/X0", false},
        {"session/xauth_AbCdEf", false},
    };
    corvella::testing::TempFolder temp;
    // Each path is written under tmp, with its parent folders made as needed.
    for (const auto& c : cases)
        temp.write(std::string("tmp/") + c.path, "session");
    platform::posix::FdFileTree tree("/proc", testUserId());

    purgeFolder(tree, {(temp.path() / "tmp").string(), false}, {});

    // Session names survive only at the top of tmp; .Xresources at the top and the same names
    // inside session are removed.
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(temp.path() / "tmp" / c.path), c.stays) << c.path;
}

} // namespace
} // namespace corvella::cleaner
