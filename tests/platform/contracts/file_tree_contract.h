/*
 * A typed test suite that every FileTree implementation must pass, against a fresh temporary
 * folder per test. A subject supplies the tree and a way to keep a file open; the fixture writes
 * nested files, and WalkLog or a local visitor records what the walk reports, optionally removing
 * it. The tests check the enter, file and leave order, that a folder refused by enterFolder is
 * neither walked into nor left, that removal during the walk takes everything but the start folder
 * and a held file, and that openExisting writes bytes in place.
 */
#pragma once

#include "platform/file_tree.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

// What every file walk does. A subject gives `FileTree& tree()` and
// `std::shared_ptr<void> holdOpen(const std::string& path)`, which keeps a file open the way a
// running program does until the pointer goes.

namespace corvella::platform::contracts {

// Writes down what the walk showed, and removes what it is told to.
class WalkLog final : public TreeVisitor {
public:
    // When true, each file is removed as it is visited and each folder as it is left; when false
    // the walk is only recorded.
    bool removeAll = false;
    std::vector<std::string> events;
    // Names whose removal failed, in the order the walk gave up on them, so a held file is listed
    // before the folder that still contains it.
    std::vector<std::string> kept;

    bool enterFolder(TreeFolder&, const TreeEntry& folder) override
    {
        events.push_back("enter " + folder.name);
        // Refusing the folder named "skipped" means the walk must report no file inside it and no
        // leave for it.
        return folder.name != "skipped";
    }
    void leaveFolder(TreeFolder& parent, const TreeEntry& folder) override
    {
        events.push_back("leave " + folder.name);
        // Folders are removed on leave, after their contents were visited, so a folder that still
        // holds a kept file fails to go and lands in kept.
        if (removeAll && !parent.removeFolder(folder))
            kept.push_back(folder.name);
    }
    void visitFile(TreeFolder& parent, const TreeEntry& file) override
    {
        events.push_back("file " + file.name);
        if (!removeAll)
            return;
        // The read-only flag is cleared first, so removeFile is expected to succeed on a read-only
        // file too.
        if (parent.isReadOnly(file))
            parent.clearReadOnly(file);
        if (!parent.removeFile(file))
            kept.push_back(file.name);
    }
};

template <typename Subject> class FileTreeContract : public ::testing::Test {
protected:
    FileTree& tree() { return subject_.tree(); }
    // The walk starts at the temporary folder itself; every test here passes false as the second
    // field.
    CleanableFolder start() const { return {folder_.path().string(), false}; }
    // Creates parent folders first so names like "a/b/x.txt" work, then passes TempFolder the path
    // relative to its root; the tests use the returned string as the file's path.
    std::string write(const std::string& name, const std::string& bytes = "junk")
    {
        const auto path = folder_.path() / std::filesystem::path(name);
        std::filesystem::create_directories(path.parent_path());
        return folder_.write(std::filesystem::relative(path, folder_.path()).string(), bytes);
    }

    Subject subject_;
    testing::TempFolder folder_;
};

TYPED_TEST_SUITE_P(FileTreeContract);

TYPED_TEST_P(FileTreeContract, FoldersAreWalkedDepthFirstInsideTheirEnterAndLeave)
{
    this->write("outer/inner/deep.txt");
    this->write("outer/skipped/hidden.txt");
    this->write("top.txt");

    WalkLog log;
    ASSERT_TRUE(this->tree().walk(this->start(), log));

    // Gives the index of an event, or the event count when it is absent, so comparing against size
    // tests presence.
    const auto at = [&](const std::string& event) {
        return std::find(log.events.begin(), log.events.end(), event) - log.events.begin();
    };
    const auto size = static_cast<std::ptrdiff_t>(log.events.size());
    // Seven events: enter outer, enter inner, file deep.txt, leave inner, enter skipped, leave
    // outer, file top.txt; the start folder itself produces no enter or leave.
    EXPECT_EQ(size, 7) << ::testing::PrintToString(log.events);
    EXPECT_LT(at("enter outer"), at("enter inner"));
    EXPECT_LT(at("enter inner"), at("file deep.txt"));
    EXPECT_LT(at("file deep.txt"), at("leave inner"));
    EXPECT_LT(at("leave inner"), at("leave outer"));
    EXPECT_LT(at("enter skipped"), size);
    EXPECT_EQ(at("leave skipped"), size) << "a refused folder is left alone";
    EXPECT_EQ(at("file hidden.txt"), size) << "a refused folder is not walked";
    EXPECT_LT(at("file top.txt"), size);

    WalkLog nothing;
    // A start folder that does not exist makes walk answer false without calling the visitor.
    EXPECT_FALSE(this->tree().walk({this->start().path + "/missing", false}, nothing));
    EXPECT_TRUE(nothing.events.empty());
}

TYPED_TEST_P(FileTreeContract, EverythingGoesButTheStartAndWhatAProgramHolds)
{
    const auto held = this->write("busy/held.log");
    const auto readOnly = this->write("a/b/read-only.txt");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    this->write("a/plain.txt");
    // The returned pointer lives to the end of the test, so held.log stays open through the whole
    // walk.
    const auto holding = this->subject_.holdOpen(held);

    WalkLog log;
    log.removeAll = true;
    ASSERT_TRUE(this->tree().walk(this->start(), log));

    // held.log cannot go while open, so busy still holds it and fails as well; the read-only file,
    // plain.txt and all of "a" go.
    EXPECT_EQ(log.kept, (std::vector<std::string>{"held.log", "busy"}));
    EXPECT_TRUE(std::filesystem::exists(held));
    EXPECT_FALSE(std::filesystem::exists(this->folder_.path() / "a"));
    // The start folder survives because the walk never reports a leave for it.
    EXPECT_TRUE(std::filesystem::is_directory(this->folder_.path()));
}

TYPED_TEST_P(FileTreeContract, ExistingFilesAreWrittenInPlace)
{
    const auto path = this->write("wiped.dat", "0123456789");
    // Opens the file once the walk reaches it.
    struct Writer final : TreeVisitor {
        bool opened = false;
        bool enterFolder(TreeFolder&, const TreeEntry&) override { return true; }
        void leaveFolder(TreeFolder&, const TreeEntry&) override {}
        void visitFile(TreeFolder& parent, const TreeEntry& file) override
        {
            auto writable = parent.openExisting(file);
            if (!writable)
                return;
            // Writing "ab" at offset 2 and "XYZ" at 8 turns "0123456789" into "01ab4567XYZ": the
            // second write runs one byte past the end and grows the file to 11 bytes.
            opened = writable->size() == 10 && writable->writeAt(2, std::span("ab", 2)) &&
                     writable->writeAt(8, std::span("XYZ", 3)) && writable->flush();
        }
    } writer;
    ASSERT_TRUE(this->tree().walk(this->start(), writer));
    EXPECT_TRUE(writer.opened);
    EXPECT_EQ(testing::readFile(path), "01ab4567XYZ");
}

REGISTER_TYPED_TEST_SUITE_P(FileTreeContract, FoldersAreWalkedDepthFirstInsideTheirEnterAndLeave,
                            EverythingGoesButTheStartAndWhatAProgramHolds,
                            ExistingFilesAreWrittenInPlace);

} // namespace corvella::platform::contracts
