#include "cleaner/folder_cleaning.h"

#include "cleaner/index_file.h"
#include "common/ascii_case.h"

#include <algorithm>
#include <string_view>

namespace corvella::cleaner {

namespace {
using platform::TreeEntry;
using platform::TreeFolder;

class Sweep final : public platform::TreeVisitor {
public:
    bool enterFolder(TreeFolder&, const TreeEntry&) override { return true; }
    void leaveFolder(TreeFolder&, const TreeEntry&) override {}
    void visitFile(TreeFolder& parent, const TreeEntry& file) override
    {
        if (!parent.isReadOnly(file))
            parent.removeFile(file);
    }
};

class Purge final : public platform::TreeVisitor {
public:
    explicit Purge(PurgeOptions options) : options_(options) {}

    bool enterFolder(TreeFolder& parent, const TreeEntry& folder) override
    {
        if (parent.isReadOnly(folder))
            parent.clearReadOnly(folder);
        return true;
    }

    void leaveFolder(TreeFolder& parent, const TreeEntry& folder) override
    {
        parent.removeFolder(folder);
    }

    void visitFile(TreeFolder& parent, const TreeEntry& file) override
    {
        if (options_.keepDesktopIni && common::equalIgnoringAsciiCase(file.name, "desktop.ini"))
            return;
        if (options_.wipeIndexDat && common::equalIgnoringAsciiCase(file.name, "index.dat")) {
            if (parent.isReadOnly(file))
                parent.clearReadOnly(file);
            if (auto opened = parent.openExisting(file))
                overwriteIndexFile(*opened);
            parent.removeFile(file);
            return;
        }
        // Clearing the read-only bit of a file that is deleted anyway changes nothing, so it
        // is cleared only when the bit is what kept the file; a file that stays for another
        // reason ends with it cleared all the same. No look at every file first, then.
        if (!parent.removeFile(file) && parent.isReadOnly(file) && parent.clearReadOnly(file))
            parent.removeFile(file);
    }

private:
    PurgeOptions options_;
};
} // namespace

void sweepFiles(platform::FileTree& tree, const platform::CleanableFolder& folder)
{
    Sweep sweep;
    tree.walk(folder, sweep);
}

void purgeFolder(platform::FileTree& tree, const platform::CleanableFolder& folder,
                 PurgeOptions options)
{
    Purge purge(options);
    tree.walk(folder, purge);
}

} // namespace corvella::cleaner
