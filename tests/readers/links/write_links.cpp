// Writes shell links through the system's own IShellLinkW, for the reader's fixtures. Built
// with mingw-w64 and run under Wine in a throwaway prefix by make_fixtures.sh.
//   write_links.exe OUTPUT_FOLDER
#include <cstdio>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <string>
#include <windows.h>

namespace {

// One link to write: the file name it is saved under inside the output folder, and what to set on
// it. The table in wmain gives the first four fields and leaves the last three at their defaults
// unless a link needs them.
struct Link {
    const wchar_t* file;
    const wchar_t* target; // given to SetPath; null: the item ID list below
    const wchar_t* arguments;
    int specialFolder; // for SetIDList, when target is null
    const wchar_t* workingDirectory = nullptr;
    const wchar_t* iconPath = nullptr;
    int iconIndex = 0;
};

// Builds one link and saves it as folder\file, returning false at the first call that fails. Each
// later step runs only while ok holds, and every interface obtained is released on every path.
bool write(const std::wstring& folder, const Link& link)
{
    IShellLinkW* shellLink = nullptr;
    // Needs COM initialised on this thread, which wmain does before any call here.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink))))
        return false;
    bool ok = true;
    if (link.target) {
        ok = SUCCEEDED(shellLink->SetPath(link.target));
    } else {
        // With no path, the target is the item ID list of the special folder. The list is freed
        // right after SetIDList either way, and stays null if the lookup failed.
        PIDLIST_ABSOLUTE list = nullptr;
        ok = SUCCEEDED(SHGetSpecialFolderLocation(nullptr, link.specialFolder, &list)) &&
             SUCCEEDED(shellLink->SetIDList(list));
        CoTaskMemFree(list);
    }
    if (ok && link.arguments)
        ok = SUCCEEDED(shellLink->SetArguments(link.arguments));
    if (ok && link.workingDirectory)
        ok = SUCCEEDED(shellLink->SetWorkingDirectory(link.workingDirectory));
    if (ok && link.iconPath)
        ok = SUCCEEDED(shellLink->SetIconLocation(link.iconPath, link.iconIndex));
    IPersistFile* file = nullptr;
    if (ok)
        ok =
            SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    if (ok)
        ok = SUCCEEDED(file->Save((folder + L"\\" + link.file).c_str(), TRUE));
    // file is still null when an earlier step failed and QueryInterface never ran.
    if (file)
        file->Release();
    shellLink->Release();
    return ok;
}

// What a link reads as through the same interface: GetPath(SLGP_UNCPRIORITY), a blank,
// GetArguments, one line per link in UTF-8.
std::string readBack(const std::wstring& path)
{
    // Both pointers start null so the cleanup below can tell which were obtained. If any of the
    // three calls fails, the line stays empty.
    IShellLinkW* shellLink = nullptr;
    IPersistFile* file = nullptr;
    std::string line;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shellLink))) &&
        SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
        wchar_t target[1024] = L"";
        wchar_t arguments[1024] = L"";
        // Return values are not checked; the buffers start empty, so a call that writes nothing
        // leaves its part blank.
        shellLink->GetPath(target, 1024, nullptr, SLGP_UNCPRIORITY);
        shellLink->GetArguments(arguments, 1024);
        // The blank is always there, so a link without arguments reads as "target " and one
        // without a path as " arguments".
        const std::wstring command = std::wstring(target) + L" " + arguments;
        char utf8[4096] = "";
        // A length of -1 converts the terminator too, so utf8 ends as a C string.
        WideCharToMultiByte(CP_UTF8, 0, command.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
        line = utf8;
    }
    if (file)
        file->Release();
    if (shellLink)
        shellLink->Release();
    return line;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Exit code 2 means the output folder was not the one argument.
    if (argc != 2)
        return 2;
    const std::wstring folder = argv[1];
    CoInitialize(nullptr);
    // These targets are created first so SetPath points at files that exist in the prefix;
    // report.lnk's target is not created.
    const std::wstring longFolder = L"C:\\Program Files\\Long Folder Name";
    CreateDirectoryW(longFolder.c_str(), nullptr);
    CloseHandle(CreateFileW((longFolder + L"\\A Long Program Name.exe").c_str(), GENERIC_WRITE, 0,
                            nullptr, CREATE_ALWAYS, 0, nullptr));
    CreateDirectoryW(L"C:\\工具", nullptr);
    CloseHandle(
        CreateFileW(L"C:\\工具\\计算器.exe", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    const Link links[] = {
        {L"notepad.lnk", L"C:\\windows\\notepad.exe", L"/p \"D:\\My Notes\\a.txt\"", 0},
        {L"long-names.lnk", L"C:\\Program Files\\Long Folder Name\\A Long Program Name.exe",
         nullptr, 0},
        {L"chinese.lnk", L"C:\\工具\\计算器.exe", L"打开 文件", 0},
        {L"folder.lnk", L"C:\\Program Files\\Long Folder Name", nullptr, 0},
        {L"fonts-folder.lnk", nullptr, nullptr, CSIDL_FONTS},
        {L"control-panel.lnk", nullptr, nullptr, CSIDL_CONTROLS},
        // A target that does not exist, with a working folder and an icon of another file.
        {L"report.lnk", L"C:\\Tools\\Report Maker\\report.exe", L"--open \"D:\\报表\\一月.xls\"", 0,
         L"D:\\报表", L"C:\\windows\\system32\\shell32.dll", 3},
    };
    int failures = 0;
    for (const Link& link : links) {
        if (!write(folder, link)) {
            std::fwprintf(stderr, L"cannot write %ls\n", link.file);
            ++failures;
            continue;
        }
        // Each written link prints its file name, a tab and what readBack gives, the tab-separated
        // form ShellLinkTest reads from its expected.txt.
        std::printf("%ls\t%s\n", link.file, readBack(folder + L"\\" + link.file).c_str());
    }
    CoUninitialize();
    // The exit code counts the links that could not be written, 0 when all were.
    return failures;
}
