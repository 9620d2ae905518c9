/*
 * Walks a folder tree for cleaning with the Win32 find functions, handing each entry to a
 * TreeVisitor together with a FindFolder through which it can be changed. walk lists the start
 * folder; walkEntries then passes files and links straight to visitFile and asks the visitor
 * before descending into each real folder, listing and recursing into it, then calling
 * leaveFolder. Each folder is listed in full before any of its entries is visited, so removals
 * made by the visitor do not disturb the enumeration. FindFolder builds each entry's path from its
 * own path and the entry's name, and OpenFile gives the visitor positioned writes into a file it
 * may overwrite.
 */
#include "platform/win32/find_file_tree.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_handle.h"

#include <algorithm>
#include <optional>
#include <vector>
#include <windows.h>

namespace corvella::platform::win32 {

namespace {
class OpenFile final : public WritableFile {
public:
    // Takes ownership of the handle.
    explicit OpenFile(HANDLE file) : file_(file) {}

    long long size() override
    {
        LARGE_INTEGER size{};
        // -1 stands for a size that could not be read.
        return GetFileSizeEx(file_.get(), &size) ? size.QuadPart : -1;
    }

    bool writeAt(long long offset, std::span<const char> bytes) override
    {
        while (!bytes.empty()) {
            OVERLAPPED at{};
            // OVERLAPPED carries the 64-bit offset as two halves; for example, offset 0x100000010
            // gives Offset 0x10 and OffsetHigh 1.
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
            // At most 1 MiB per call, which also keeps the count well inside a DWORD.
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
            DWORD written = 0;
            // A write of zero bytes is treated as failure, so the loop cannot spin without
            // progress.
            if (!WriteFile(file_.get(), bytes.data(), chunk, &written, &at) || written == 0)
                return false;
            offset += written;
            bytes = bytes.subspan(written);
        }
        return true;
    }

    bool flush() override { return FlushFileBuffers(file_.get()) != FALSE; }

private:
    Handle file_;
};

// Any reparse point counts as a link: symbolic links, junctions and mount points alike.
bool isLink(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

class FindFolder final : public TreeFolder {
public:
    explicit FindFolder(std::wstring path) : path_(std::move(path)) {}

    const std::wstring& path() const { return path_; }
    // Joins with a backslash; walk strips trailing separators from the start path beforehand.
    std::wstring pathOf(const TreeEntry& entry) const { return path_ + L"\\" + toWide(entry.name); }

    bool isReadOnly(const TreeEntry& entry) override
    {
        const DWORD attributes = GetFileAttributesW(pathOf(entry).c_str());
        // A link is never reported as read-only, and attributes that cannot be read also give
        // false.
        return attributes != INVALID_FILE_ATTRIBUTES && !isLink(attributes) &&
               (attributes & FILE_ATTRIBUTE_READONLY);
    }

    bool clearReadOnly(const TreeEntry& entry) override
    {
        const auto path = pathOf(entry);
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // Keeps every other attribute and clears only the read-only bit.
        return attributes != INVALID_FILE_ATTRIBUTES &&
               SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }

    bool removeFile(const TreeEntry& entry) override
    {
        const auto path = pathOf(entry);
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return false;
        // A link to a folder is itself a folder entry: removing it leaves its target alone.
        if (isLink(attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return RemoveDirectoryW(path.c_str()) != FALSE;
        // Files and links to files are deleted as entries; DeleteFileW on a symbolic link removes
        // the link, not its target.
        return DeleteFileW(path.c_str()) != FALSE;
    }

    bool removeFolder(const TreeEntry& entry) override
    {
        // Succeeds only on an empty folder, so the visitor removes the contents first; the walk
        // allows this because leaveFolder comes after the recursion.
        return RemoveDirectoryW(pathOf(entry).c_str()) != FALSE;
    }

    std::unique_ptr<WritableFile> openExisting(const TreeEntry& entry) override
    {
        if (entry.kind != EntryKind::File)
            return nullptr;
        // Shared, so that a file another program keeps open (and Windows will not delete) can
        // still be overwritten.
        Handle file(CreateFileW(pathOf(entry).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        // Checked on the handle itself, since FILE_FLAG_OPEN_REPARSE_POINT opened any link rather
        // than its target. Links, folders and files with more than one hard link are refused, so
        // an overwrite cannot reach data that is visible under another name.
        BY_HANDLE_FILE_INFORMATION information{};
        if (!file || !GetFileInformationByHandle(file.get(), &information) ||
            isLink(information.dwFileAttributes) ||
            (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            information.nNumberOfLinks != 1)
            return nullptr;
        // Ownership of the handle passes from the local Handle to the OpenFile.
        return std::make_unique<OpenFile>(file.release());
    }

private:
    std::wstring path_;
};

// The folder's entries as listed, before any of them is changed. Nothing when it cannot be
// listed.
std::optional<std::vector<TreeEntry>> listFolder(const std::wstring& path)
{
    WIN32_FIND_DATAW found{};
    // FindExInfoBasic leaves out short 8.3 names, which the walk does not use.
    const HANDLE search = FindFirstFileExW((path + L"\\*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::vector<TreeEntry> entries;
    do {
        const std::wstring_view name(found.cFileName);
        // Skips the folder's own entry and its parent's; continue in a do-while still runs
        // FindNextFileW.
        if (name == L"." || name == L"..")
            continue;
        const DWORD attributes = found.dwFileAttributes;
        // Link is tested first, so a junction, which also carries the directory attribute, is
        // never entered as a folder.
        const EntryKind kind = isLink(attributes)                        ? EntryKind::Link
                               : (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder
                                                                         : EntryKind::File;
        entries.push_back({fromWide(name), kind, {}});
    } while (FindNextFileW(search, &found));
    // The search ends when FindNextFileW fails, whether because no entries are left or because of
    // an error.
    FindClose(search);
    return entries;
}

void walkEntries(FindFolder& folder, const std::vector<TreeEntry>& entries, TreeVisitor& visitor)
{
    for (const auto& entry : entries) {
        // Files and links alike go to visitFile.
        if (entry.kind != EntryKind::Folder) {
            visitor.visitFile(folder, entry);
            continue;
        }
        // When the visitor declines a folder, neither its contents nor leaveFolder are visited.
        if (!visitor.enterFolder(folder, entry))
            continue;
        FindFolder inner(folder.pathOf(entry));
        // A folder that cannot be listed has no contents visited, but leaveFolder is still called
        // for it.
        if (const auto innerEntries = listFolder(inner.path()))
            walkEntries(inner, *innerEntries, visitor);
        visitor.leaveFolder(folder, entry);
    }
}
} // namespace

bool FindFileTree::walk(const CleanableFolder& start, TreeVisitor& visitor)
{
    std::wstring path = toWide(start.path);
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    const auto entries = listFolder(path);
    // Only a failure to list the start folder is reported; failures deeper down are not.
    if (!entries)
        return false;
    FindFolder folder(path);
    walkEntries(folder, *entries, visitor);
    return true;
}

} // namespace corvella::platform::win32
