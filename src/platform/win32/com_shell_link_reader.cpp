#include "platform/win32/com_shell_link_reader.h"

#include "platform/win32/com_object.h"
#include "platform/win32/wide_text.h"

#include <algorithm>
#include <shlobj.h>
#include <shobjidl.h>

namespace corvella::platform::win32 {

namespace {

// Room for the longest texts the shell writes into a link (INFOTIPSIZE for the arguments).
constexpr int textChars = 1024;

// A text the link object writes into a buffer; empty when the call fails or writes nothing.
template <typename Call> std::string linkText(Call call)
{
    wchar_t text[textChars] = L"";
    if (FAILED(call(text, textChars)))
        return {};
    text[textChars - 1] = L'\0';
    return fromWide(text);
}

} // namespace

std::optional<ShellLinkFields> ComShellLinkReader::read(const std::string& linkPath)
{
    // Declared first, so the interfaces below are released while COM is still up.
    const ComApartment apartment;
    if (!apartment.usable())
        return std::nullopt;
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.out())))
        return std::nullopt;
    const auto file = link.query<IPersistFile>(IID_IPersistFile);
    std::wstring path = toWide(linkPath);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (!file || FAILED(file->Load(path.c_str(), STGM_READ)))
        return std::nullopt;

    ShellLinkFields fields;
    fields.target = linkText([&](wchar_t* text, int size) {
        return link->GetPath(text, size, nullptr, SLGP_UNCPRIORITY);
    });
    fields.arguments =
        linkText([&](wchar_t* text, int size) { return link->GetArguments(text, size); });
    fields.workingFolder =
        linkText([&](wchar_t* text, int size) { return link->GetWorkingDirectory(text, size); });
    int iconIndex = 0;
    fields.iconPath = linkText(
        [&](wchar_t* text, int size) { return link->GetIconLocation(text, size, &iconIndex); });
    fields.iconIndex = iconIndex;
    return fields;
}

} // namespace corvella::platform::win32

namespace corvella::platform {

std::unique_ptr<ShellLinkReader> makeSystemShellLinkReader()
{
    return std::make_unique<win32::ComShellLinkReader>();
}

} // namespace corvella::platform
