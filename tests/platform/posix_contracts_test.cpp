/*
 * Binds each Linux service to the shared typed contract suites by wrapping it in a small subject
 * struct that the suite builds for each test. The subject owns the service and any temporary
 * folder it needs, and hands the contract a reference through the abstract interface. Registry and
 * URL-cache subjects keep their data in files inside a fresh temporary folder, so every test
 * starts empty. The identity subject roots its profile folders in a temporary folder and expects
 * the name the user database gives for the effective user.
 */
#include "contracts/file_tree_contract.h"
#include "contracts/identity_contract.h"
#include "contracts/registry_contract.h"
#include "contracts/shell_link_contract.h"
#include "contracts/url_cache_contract.h"
#include "platform/posix/cleaning/fd_file_tree.h"
#include "platform/posix/cleaning/profile_folders.h"
#include "platform/posix/cleaning/registry_file.h"
#include "platform/posix/cleaning/unix_user_identity.h"
#include "platform/posix/cleaning/url_cache_file.h"
#include "readers/shell_link.h"

#include <fstream>
#include <pwd.h>
#include <unistd.h>

// The Linux services held to the contracts every system's services keep.

namespace corvella::platform::contracts {
namespace {

// Members are built in declaration order, so folder exists before file takes its path from it, and
// folder is destroyed only after file.
struct FileRegistrySubject {
    testing::TempFolder folder;
    posix::RegistryFile file{folder.file("registry")};
    Registry& registry() { return file; }
    // The key beneath which the registry contract works; each subject has a new file, so a fixed
    // name cannot meet another test's keys.
    std::string top() const { return "Software\\Contract"; }
};

struct FileUrlCacheSubject {
    testing::TempFolder folder;
    posix::UrlCacheFile file{folder.file("url-cache")};
    UrlCache& cache() { return file; }
};

struct FdFileTreeSubject {
    posix::FdFileTree walker;
    FileTree& tree() { return walker; }
    // An open descriptor of this process is a running program's open file.
    std::shared_ptr<void> holdOpen(const std::string& path)
    {
        // The returned pointer keeps the stream, and with it the descriptor, open until the
        // contract drops its last copy. The void type lets each system hold its own kind of
        // handle.
        return std::make_shared<std::ifstream>(path);
    }
};

// Name of the effective user in the password database, or empty when getpwuid finds no entry for
// that uid.
std::string databaseUserName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? entry->pw_name : "";
}

struct ProfileIdentitySubject {
    testing::TempFolder root;
    posix::UnixUserIdentity user;
    // Relies on root being declared above profile, whose environment is built from root's path.
    posix::ProfileFolders profile{posix::ProfileEnvironment::current(root.path().string())};
    UserIdentity& identity() { return user; }
    SpecialFolders& folders() { return profile; }
    std::string expectedUserName() const { return databaseUserName(); }
};

// Linux's shell reads no Windows shortcuts: our own reader of the format stands in, held to
// links that the Windows shell's IShellLinkW wrote.
struct FileShellLinkSubject {
    readers::FileShellLinkReader links;
    ShellLinkReader& reader() { return links; }
    std::string linkSaying(const LinkCase& link, const testing::TempFolder&) const
    {
        // Links come prebuilt from the fixture folder, so the temporary folder the contract passes
        // goes unused.
        return std::string(linkFixtures) + "/" + link.file;
    }
};

TEST(SystemShellLinks, LinuxHasNoneOfItsOwn)
{
    // With no system reader on Linux the factory yields null.
    EXPECT_EQ(makeSystemShellLinkReader(), nullptr);
}

INSTANTIATE_TYPED_TEST_SUITE_P(RegistryFile, RegistryContract,
                               ::testing::Types<FileRegistrySubject>);
INSTANTIATE_TYPED_TEST_SUITE_P(UrlCacheFile, UrlCacheContract,
                               ::testing::Types<FileUrlCacheSubject>);
INSTANTIATE_TYPED_TEST_SUITE_P(FdFileTree, FileTreeContract, ::testing::Types<FdFileTreeSubject>);
INSTANTIATE_TYPED_TEST_SUITE_P(UnixUser, IdentityContract,
                               ::testing::Types<ProfileIdentitySubject>);
INSTANTIATE_TYPED_TEST_SUITE_P(LinkFile, ShellLinkContract, ::testing::Types<FileShellLinkSubject>);

} // namespace
} // namespace corvella::platform::contracts
