#include "contracts/file_tree_contract.h"
#include "contracts/identity_contract.h"
#include "contracts/registry_contract.h"
#include "contracts/url_cache_contract.h"
#include "platform/win32/find_file_tree.h"
#include "platform/win32/shell_special_folders.h"
#include "platform/win32/token_user_identity.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_clock_setter.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/wininet_url_cache.h"

#include <atomic>
#include <cstdlib>
#include <windows.h>

// The Win32 services held to the contracts every system's services keep. Under Wine they run
// in the throwaway prefix of the test run: the registry keys are the test's own, below a key
// it removes, and the cache entries carry addresses that never resolve.

namespace corvella::platform::contracts {
namespace {

struct Win32RegistrySubject {
    Win32RegistrySubject()
    {
        static std::atomic<int> count = 0;
        top_ = "Software\\CorvellaContract\\" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(++count);
    }
    ~Win32RegistrySubject()
    {
        registry_.deleteTree(Hive::CurrentUser, top_);
        registry_.deleteTree(Hive::CurrentUser, "Software\\CorvellaContract");
    }
    Registry& registry() { return registry_; }
    const std::string& top() const { return top_; }

    win32::Win32Registry registry_;
    std::string top_;
};

struct WinInetSubject {
    win32::WinInetUrlCache inet;
    UrlCache& cache() { return inet; }
};

struct FindFileTreeSubject {
    win32::FindFileTree walker;
    FileTree& tree() { return walker; }
    // Open and not shared: what Windows will neither delete nor let another open.
    std::shared_ptr<void> holdOpen(const std::string& path)
    {
        const HANDLE file = CreateFileW(win32::toWide(path).c_str(), GENERIC_READ, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        return std::shared_ptr<void>(file, [](HANDLE held) { CloseHandle(held); });
    }
};

struct TokenIdentitySubject {
    win32::TokenUserIdentity user;
    win32::ShellSpecialFolders shell;
    UserIdentity& identity() { return user; }
    SpecialFolders& folders() { return shell; }
    std::string expectedUserName() const
    {
        const char* name = std::getenv("USERNAME");
        return name ? name : "";
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, RegistryContract, ::testing::Types<Win32RegistrySubject>);
INSTANTIATE_TYPED_TEST_SUITE_P(WinInet, UrlCacheContract, ::testing::Types<WinInetSubject>);
INSTANTIATE_TYPED_TEST_SUITE_P(FindFile, FileTreeContract, ::testing::Types<FindFileTreeSubject>);
INSTANTIATE_TYPED_TEST_SUITE_P(Token, IdentityContract, ::testing::Types<TokenIdentitySubject>);

TEST(Win32Identity, TheSidIsTheSystemsOwnTextOfIt)
{
    const auto sid = win32::TokenUserIdentity().userSid();
    ASSERT_TRUE(sid);
    // Every user account's SID is issued by the NT authority.
    EXPECT_EQ(sid->authority, 5u);
}

TEST(Win32ClockSetter, RefusalsAreToldAsTheLinuxSetterTellsThem)
{
    const struct {
        DWORD error;
        ClockRefusal refusal;
    } cases[] = {
        {ERROR_SUCCESS, ClockRefusal::None},
        {ERROR_PRIVILEGE_NOT_HELD, ClockRefusal::NotPermitted},
        {ERROR_ACCESS_DENIED, ClockRefusal::NotPermitted},
        {ERROR_INVALID_PARAMETER, ClockRefusal::Impossible},
        {ERROR_NOT_ENOUGH_MEMORY, ClockRefusal::Other},
    };
    for (const auto& c : cases) {
        const auto answer = win32::clockRefusal(c.error);
        EXPECT_EQ(answer.refusal, c.refusal) << c.error;
        EXPECT_EQ(answer.systemText.empty(), c.error == ERROR_SUCCESS) << c.error;
    }
}

} // namespace
} // namespace corvella::platform::contracts
