/*
 * Reads the user of this process's access token in two forms. userSid gives the SID as its
 * authority and subauthorities, and userName gives the logon name in UTF-8. Either answer is empty
 * when a system call fails.
 */
#include "platform/win32/token_user_identity.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_handle.h"

#include <vector>
#include <windows.h>

namespace corvella::platform::win32 {

std::optional<Sid> TokenUserIdentity::userSid()
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
        return std::nullopt;
    const Handle token(opened);
    DWORD size = 0;
    // This first call only reports the buffer size needed, and its failure is expected. A size of
    // 0 means the token could not be queried.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
        return std::nullopt;
    const PSID user = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
    if (!IsValidSid(user))
        return std::nullopt;
    Sid sid;
    // The authority is six bytes, most significant first.
    for (const BYTE byte : GetSidIdentifierAuthority(user)->Value)
        sid.authority = (sid.authority << 8) | byte;
    // Subauthorities are copied in index order, so the vector reads the same way as the SID's text
    // form.
    const UCHAR count = *GetSidSubAuthorityCount(user);
    for (UCHAR index = 0; index < count; ++index)
        sid.subauthorities.push_back(*GetSidSubAuthority(user, index));
    return sid;
}

std::optional<std::string> TokenUserIdentity::userName()
{
    // A user name has at most 256 characters, and the 257th place holds the terminator.
    wchar_t name[257] = {};
    DWORD size = static_cast<DWORD>(std::size(name));
    if (!GetUserNameW(name, &size) || size == 0)
        return std::nullopt;
    // On success size counts the terminator, so a four-letter name gives size 5 and the view keeps
    // 4 characters.
    return fromWide(std::wstring_view(name, size - 1));
}

} // namespace corvella::platform::win32
