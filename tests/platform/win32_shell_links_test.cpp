#include "contracts/shell_link_contract.h"
#include "intake/drop_rules.h"
#include "platform/win32/com_object.h"
#include "platform/win32/com_shell_link_reader.h"
#include "platform/win32/wide_text.h"

#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

// The shell's own link object held to the contract our own reader keeps on Linux: each link is
// written there and then through IShellLinkW, into the test's temporary folder.

namespace corvella::platform::contracts {
namespace {

// Saves a link with the case's fields through the shell; empty when the shell refuses.
std::string writeLink(const ShellLinkFields& fields, const std::string& path)
{
    const win32::ComApartment apartment;
    win32::ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.out())))
        return {};
    const bool set =
        SUCCEEDED(link->SetPath(win32::toWide(fields.target).c_str())) &&
        SUCCEEDED(link->SetArguments(win32::toWide(fields.arguments).c_str())) &&
        (fields.workingFolder.empty() ||
         SUCCEEDED(link->SetWorkingDirectory(win32::toWide(fields.workingFolder).c_str()))) &&
        (fields.iconPath.empty() || SUCCEEDED(link->SetIconLocation(
                                        win32::toWide(fields.iconPath).c_str(), fields.iconIndex)));
    const auto file = link.query<IPersistFile>(IID_IPersistFile);
    if (!set || !file || FAILED(file->Save(win32::toWide(path).c_str(), TRUE)))
        return {};
    return path;
}

struct ComShellLinkSubject {
    win32::ComShellLinkReader links;
    ShellLinkReader& reader() { return links; }
    std::string linkSaying(const LinkCase& link, const testing::TempFolder& folder) const
    {
        return writeLink(link.fields, folder.file(link.file));
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Com, ShellLinkContract, ::testing::Types<ComShellLinkSubject>);

TEST(Win32ShellLinks, DropsReadShortcutsThroughTheShell)
{
    const testing::TempFolder folder;
    const auto& report = linkCases[2];
    ASSERT_FALSE(writeLink(report.fields, folder.file("Report.lnk")).empty());
    EXPECT_NE(makeSystemShellLinkReader(), nullptr);
    // Named without its ending, as a drop may hand it over: ".lnk" is added.
    EXPECT_EQ(intake::fileDropReaders().shellShortcut(folder.file("Report")).command,
              report.fields.target + ' ' + report.fields.arguments);
}

// Reading leaves a thread's COM as it found it: none stays none, a thread that had COM (in
// either kind of apartment) keeps it.
TEST(Win32ShellLinks, ReadingLeavesTheThreadsComAsItWas)
{
    const testing::TempFolder folder;
    const std::string path = writeLink(linkCases[0].fields, folder.file("notepad.lnk"));
    ASSERT_FALSE(path.empty());
    const struct {
        const char* what;
        std::optional<DWORD> before; // the thread's own CoInitializeEx, if any
    } cases[] = {
        {"no COM", std::nullopt},
        {"single-threaded apartment", COINIT_APARTMENTTHREADED},
        {"multithreaded apartment", COINIT_MULTITHREADED},
    };
    for (const auto& c : cases) {
        HRESULT afterwards = E_FAIL;
        bool read = false;
        std::thread reading([&] {
            if (c.before)
                CoInitializeEx(nullptr, *c.before);
            read = win32::ComShellLinkReader().read(path).has_value();
            // S_OK: COM was not up on this thread any more; S_FALSE: it still was.
            afterwards = CoInitializeEx(nullptr, c.before.value_or(COINIT_APARTMENTTHREADED));
            CoUninitialize();
            if (c.before)
                CoUninitialize();
        });
        reading.join();
        EXPECT_TRUE(read) << c.what;
        EXPECT_EQ(afterwards, c.before ? S_FALSE : S_OK) << c.what;
    }
}

} // namespace
} // namespace corvella::platform::contracts
