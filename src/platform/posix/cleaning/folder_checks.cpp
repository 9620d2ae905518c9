#include "platform/posix/cleaning/folder_checks.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <sys/stat.h>

namespace corvella::platform::posix {

namespace {
namespace fs = std::filesystem;

// Folders that hold far more than temporary files; "/lib*" are all the folders of libraries.
constexpr const char* systemFolders[] = {
    "/",     "/bin", "/boot", "/dev",  "/etc", "/home", "/media", "/mnt", "/opt", "/proc",
    "/root", "/run", "/sbin", "/snap", "/srv", "/sys",  "/usr",   "/var", "/lib",
};

std::optional<FileId> idOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool isSystemName(const fs::path& folder)
{
    const auto text = folder.string();
    const auto named = std::find_if(std::begin(systemFolders), std::end(systemFolders),
                                    [&](const char* name) { return text == name; });
    const bool library = folder.parent_path() == "/" && text.starts_with("/lib");
    return named != std::end(systemFolders) || library;
}

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    return path;
}
} // namespace

void FolderSet::add(const std::string& path)
{
    if (const auto id = idOf(path))
        ids_.push_back(*id);
}

void FolderSet::addWithAllAbove(const std::string& path)
{
    if (!path.starts_with('/'))
        return;
    std::vector<fs::path> namings{fs::path(path).lexically_normal()};
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), std::free);
    if (real)
        namings.emplace_back(real.get());
    for (auto folder : namings) {
        folder = withoutTrailingSlashes(folder.string());
        for (;; folder = folder.parent_path()) {
            add(folder.string());
            if (folder == folder.root_path())
                break;
        }
    }
}

bool FolderSet::contains(const std::string& path) const
{
    const auto id = idOf(path);
    return id && std::find(ids_.begin(), ids_.end(), *id) != ids_.end();
}

FolderChecks::FolderChecks(const std::vector<std::string>& homes,
                           const std::vector<std::string>& sharedTemporaries)
{
    for (const char* folder : systemFolders)
        system_.add(folder);
    for (const auto& temporary : {std::string("/tmp"), std::string("/var/tmp")})
        temporaries_.add(temporary);
    for (const auto& temporary : sharedTemporaries)
        temporaries_.add(temporary);
    FolderSet rootsHome;
    rootsHome.add("/root");
    for (const auto& home : homes) {
        homeAndAbove_.addWithAllAbove(home);
        // A home that is the root or /usr lends nothing below it; root's own home does.
        if (!system_.contains(home) || rootsHome.contains(home))
            homes_.add(home);
    }
}

std::optional<std::string> FolderChecks::resolve(const std::string& given)
{
    if (!given.starts_with('/'))
        return std::nullopt;
    const auto normal = withoutTrailingSlashes(fs::path(given).lexically_normal().string());
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(given.c_str(), nullptr), std::free);
    if (!real || normal != real.get())
        return std::nullopt;
    return normal;
}

bool FolderChecks::isSystemFolder(const std::string& folder, bool belowHomeAllowed) const
{
    for (fs::path at = folder;; at = at.parent_path()) {
        const bool above = at != folder;
        if (temporaries_.contains(at.string()))
            return false;
        if (above && belowHomeAllowed && homes_.contains(at.string()))
            return false;
        // Everything is below the root, which counts only as itself.
        if (at == at.root_path())
            return !above;
        if (isSystemName(at) || system_.contains(at.string()))
            return true;
    }
}

} // namespace corvella::platform::posix
