/*
 * Reads and writes the registry under HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE: string values, key
 * and value listings, deletion of values and whole trees, and a key's access list held as SID
 * strings with inheritance flags and masks. Key closes an opened key and LocalMemory frees what
 * the security calls allocate, so every early return releases both. Each method opens its key with
 * only the access it needs and reports failure as false or an empty optional.
 */
#include "platform/win32/win32_registry.h"

#include "platform/win32/wide_text.h"

// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

#include <vector>

namespace corvella::platform::win32 {

namespace {
// out() gives the Reg* calls the address to fill. Because the destructor closes only a non-null
// key, a failed open leaves nothing to close.
class Key {
public:
    Key() = default;
    ~Key()
    {
        if (key_)
            RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// LocalFree for what the security API allocates.
struct LocalMemory {
    LocalMemory() = default;
    // LocalFree ignores a null pointer, so a failed or skipped allocation is harmless here.
    ~LocalMemory() { LocalFree(memory); }
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;
    void* memory = nullptr;
};

HKEY root(Hive hive)
{
    // Any hive other than CurrentUser maps to the local machine.
    return hive == Hive::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

bool open(Hive hive, const std::string& path, REGSAM access, Key& key)
{
    return RegOpenKeyExW(root(hive), toWide(path).c_str(), 0, access, key.out()) == ERROR_SUCCESS;
}

// Names by index until the system says there are no more; nothing when listing fails.
template <typename Enumerate> std::optional<std::vector<std::string>> names(Enumerate enumerate)
{
    std::vector<std::string> found;
    for (DWORD index = 0;; ++index) {
        // 16384 wide characters holds the longest value name plus its terminator, and key names
        // are shorter still.
        wchar_t name[16384];
        // length is reset on every round because each call overwrites it with the count written.
        DWORD length = static_cast<DWORD>(std::size(name));
        const LSTATUS status = enumerate(index, name, &length);
        if (status == ERROR_NO_MORE_ITEMS)
            return found;
        if (status != ERROR_SUCCESS)
            return std::nullopt;
        // The returned length excludes the terminator.
        found.push_back(fromWide(std::wstring_view(name, length)));
    }
}

std::string sidText(PSID sid)
{
    LocalMemory text;
    // The string is allocated by the system and freed by LocalMemory; on failure the SID text is
    // empty.
    if (!ConvertSidToStringSidW(sid, reinterpret_cast<wchar_t**>(&text.memory)))
        return {};
    return fromWide(static_cast<const wchar_t*>(text.memory));
}
} // namespace

bool Win32Registry::setValue(Hive hive, const std::string& key, const std::string& name,
                             const std::string& data)
{
    Key opened;
    // Creates the key when it is missing and opens it otherwise.
    if (RegCreateKeyExW(root(hive), toWide(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        opened.out(), nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring text = toWide(data);
    // REG_SZ data counts bytes, terminator included: "abc" takes (3 + 1) * 2 = 8 bytes.
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(opened.get(), toWide(name).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()), bytes) == ERROR_SUCCESS;
}

bool Win32Registry::deleteValue(Hive hive, const std::string& key, const std::string& name)
{
    Key opened;
    return open(hive, key, KEY_SET_VALUE, opened) &&
           RegDeleteValueW(opened.get(), toWide(name).c_str()) == ERROR_SUCCESS;
}

bool Win32Registry::deleteTree(Hive hive, const std::string& key)
{
    // An empty path would name the whole hive.
    return !key.empty() && RegDeleteTreeW(root(hive), toWide(key).c_str()) == ERROR_SUCCESS;
}

std::optional<std::vector<std::string>> Win32Registry::subkeyNames(Hive hive,
                                                                   const std::string& key)
{
    Key opened;
    if (!open(hive, key, KEY_ENUMERATE_SUB_KEYS, opened))
        return std::nullopt;
    // names calls this with index 0, 1, 2 and so on until the system reports no more items.
    return names([&](DWORD index, wchar_t* name, DWORD* length) {
        return RegEnumKeyExW(opened.get(), index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
}

std::optional<std::vector<std::string>> Win32Registry::valueNames(Hive hive, const std::string& key)
{
    Key opened;
    if (!open(hive, key, KEY_QUERY_VALUE, opened))
        return std::nullopt;
    return names([&](DWORD index, wchar_t* name, DWORD* length) {
        return RegEnumValueW(opened.get(), index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
}

std::optional<AccessList> Win32Registry::accessList(Hive hive, const std::string& key)
{
    Key opened;
    if (!open(hive, key, READ_CONTROL, opened))
        return std::nullopt;
    DWORD size = 0;
    // This first call only reports the descriptor size; a size of 0 means nothing can be read.
    RegGetKeySecurity(opened.get(), DACL_SECURITY_INFORMATION, nullptr, &size);
    std::vector<unsigned char> descriptor(size);
    if (size == 0 || RegGetKeySecurity(opened.get(), DACL_SECURITY_INFORMATION, descriptor.data(),
                                       &size) != ERROR_SUCCESS)
        return std::nullopt;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL acl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor.data(), &present, &acl, &defaulted))
        return std::nullopt;
    AccessList list;
    // A key without a DACL and a key with a null DACL both give an empty list.
    if (!present || !acl)
        return list;
    for (DWORD index = 0; index < acl->AceCount; ++index) {
        void* entry = nullptr;
        if (!GetAce(acl, index, &entry))
            return std::nullopt;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        // Only access-allowed entries are ours to carry; the rest stay out of the list.
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        // SidStart is the first DWORD of the SID stored inside the entry.
        list.push_back({sidText(const_cast<DWORD*>(&allowed->SidStart)), allowed->Header.AceFlags,
                        allowed->Mask});
    }
    return list;
}

bool Win32Registry::setAccessList(Hive hive, const std::string& key, const AccessList& list)
{
    // One LocalMemory per entry, so every converted SID is freed on any return.
    std::vector<LocalMemory> sids(list.size());
    DWORD aclSize = sizeof(ACL);
    for (std::size_t index = 0; index < list.size(); ++index) {
        if (!ConvertStringSidToSidW(toWide(list[index].sid).c_str(),
                                    reinterpret_cast<PSID*>(&sids[index].memory)))
            return false;
        // Each entry is its header, its mask and the SID, which begins at SidStart, hence the
        // DWORD subtracted. A 28-byte SID adds 12 - 4 + 28 = 36 bytes to the 8-byte ACL header.
        aclSize += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sids[index].memory);
    }
    // The size is rounded up to whole DWORDs for alignment: 44 bytes make 11 DWORDs.
    std::vector<DWORD> aclMemory((aclSize + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* acl = reinterpret_cast<PACL>(aclMemory.data());
    if (!InitializeAcl(acl, aclSize, ACL_REVISION))
        return false;
    for (std::size_t index = 0; index < list.size(); ++index)
        if (!AddAccessAllowedAceEx(acl, ACL_REVISION, list[index].inheritance, list[index].mask,
                                   sids[index].memory))
            return false;
    // An absolute descriptor that points into aclMemory, which outlives the RegSetKeySecurity
    // call.
    SECURITY_DESCRIPTOR descriptor{};
    if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE))
        return false;
    Key opened;
    // The key's whole DACL is replaced by these entries, in the order of list.
    return open(hive, key, WRITE_DAC, opened) &&
           RegSetKeySecurity(opened.get(), DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
}

} // namespace corvella::platform::win32
