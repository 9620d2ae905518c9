#include "intake/byte_view.h"
#include "intake/file_bytes.h"
#include "intake/shortcut_readers.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <liblnk.h>

// Reading a Windows shell shortcut (.lnk) through liblnk. The library opens the file itself
// (the memory-range reader of libbfio 20170123 reads past the end of a cut-short link), so the
// file is looked at first: only a regular file of sensible size whose parts fit in it is handed
// over.

namespace corvella::intake {

namespace {

constexpr std::size_t maxShortcutBytes = 1024 * 1024;
// No text of a link takes more than three bytes of UTF-8 per byte of the file. liblnk 20181227
// gives SIZE_MAX as the size of a path that starts at the very end of its LinkInfo.
constexpr std::size_t maxTextBytes = 3 * maxShortcutBytes + 1;

enum LinkFlag : std::uint32_t {
    hasTargetIdList = 0x01,
    hasLinkInfo = 0x02,
    hasName = 0x04,
    hasRelativePath = 0x08,
    hasWorkingDirectory = 0x10,
    hasArguments = 0x20,
    hasIconLocation = 0x40,
    isUnicode = 0x80,
};

// liblnk sets memory aside for a part of the link as large as the link declares it, before it
// reads it: a lying size costs up to 4 GiB. A link whose parts claim more bytes than the file
// holds is damaged anyway, so it never reaches the library.
bool declaredPartsFit(std::string_view bytes)
{
    constexpr std::uint32_t headerSize = 0x4C;
    const ByteView link(bytes);
    if (!link.has(0, headerSize) || link.u32(0) != headerSize)
        return false;
    const std::uint32_t flags = link.u32(20);
    std::uint64_t at = headerSize;
    if (flags & hasTargetIdList)
        at += 2 + std::uint64_t{link.u16(at)};
    if (flags & hasLinkInfo)
        at += link.has(at, 4) ? link.u32(at) : 4;
    const std::uint64_t characterSize = flags & isUnicode ? 2 : 1;
    for (const LinkFlag text :
         {hasName, hasRelativePath, hasWorkingDirectory, hasArguments, hasIconLocation}) {
        if (flags & text)
            at += 2 + characterSize * link.u16(at);
    }
    if (at > link.size())
        return false;
    // Extra data blocks follow up to one with a size below 4, the terminal block.
    for (std::uint32_t size = link.u32(at); link.has(at, 4) && size >= 4; size = link.u32(at)) {
        if (!link.has(at, size))
            return false;
        at += size;
    }
    return true;
}

// Every liblnk call may leave an error behind, which the caller owns.
class LnkError {
public:
    LnkError() = default;
    ~LnkError() { clear(); }
    LnkError(const LnkError&) = delete;
    LnkError& operator=(const LnkError&) = delete;

    // The slot for the next call; the error of an earlier call is dropped.
    liblnk_error_t** next()
    {
        clear();
        return &error_;
    }

private:
    void clear()
    {
        if (error_)
            liblnk_error_free(&error_);
    }

    liblnk_error_t* error_ = nullptr;
};

using SizeGetter = int (*)(liblnk_file_t*, std::size_t*, liblnk_error_t**);
using TextGetter = int (*)(liblnk_file_t*, std::uint8_t*, std::size_t, liblnk_error_t**);

// A text of the link as liblnk hands it out: its size first, then the text.
struct LinkText {
    SizeGetter sizeOf;
    TextGetter read;
};

// An opened link. Texts stored in the ANSI code page are read as GBK, the code page of the
// systems this catalogue comes from.
class LinkFile {
public:
    explicit LinkFile(const std::string& path)
    {
        LnkError error;
        if (liblnk_file_initialize(&file_, error.next()) != 1) {
            file_ = nullptr;
            return;
        }
        liblnk_file_set_ascii_codepage(file_, LIBLNK_CODEPAGE_WINDOWS_936, error.next());
        open_ = liblnk_file_open(file_, path.c_str(), LIBLNK_OPEN_READ, error.next()) == 1;
    }
    ~LinkFile()
    {
        LnkError error;
        if (open_)
            liblnk_file_close(file_, error.next());
        if (file_)
            liblnk_file_free(&file_, error.next());
    }
    LinkFile(const LinkFile&) = delete;
    LinkFile& operator=(const LinkFile&) = delete;

    bool isOpen() const { return open_; }

    // Empty when the link does not hold the text.
    std::string text(LinkText which) const
    {
        LnkError error;
        std::size_t size = 0;
        if (which.sizeOf(file_, &size, error.next()) != 1 || size == 0 || size > maxTextBytes)
            return {};
        std::string text(size, '\0');
        auto* buffer = reinterpret_cast<std::uint8_t*>(text.data());
        if (which.read(file_, buffer, size, error.next()) != 1)
            return {};
        text.resize(::strnlen(text.data(), size));
        return text;
    }

private:
    liblnk_file_t* file_ = nullptr;
    bool open_ = false;
};

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A relative path in a link is relative to the folder of the link file itself.
std::string resolvedAgainstLink(std::string relative, const std::string& linkPath)
{
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::filesystem::path folder = std::filesystem::path(linkPath).parent_path();
    return (folder / relative).lexically_normal().string();
}

// The network path comes first, as the shell gives it when asked for the UNC path. liblnk does
// not turn the item ID list into a path, so a link that only has one gives no target; its
// environment-variable location stays unexpanded, as the variables are those of Windows.
std::string targetPath(const LinkFile& link, const std::string& linkPath)
{
    constexpr LinkText absoluteTargets[] = {
        {liblnk_file_get_utf8_network_path_size, liblnk_file_get_utf8_network_path},
        {liblnk_file_get_utf8_local_path_size, liblnk_file_get_utf8_local_path},
        {liblnk_file_get_utf8_environment_variables_location_size,
         liblnk_file_get_utf8_environment_variables_location},
    };
    for (const LinkText& target : absoluteTargets) {
        if (auto path = link.text(target); !path.empty())
            return path;
    }
    const std::string relative =
        link.text({liblnk_file_get_utf8_relative_path_size, liblnk_file_get_utf8_relative_path});
    return relative.empty() ? std::string() : resolvedAgainstLink(relative, linkPath);
}

} // namespace

ShortcutInfo readShellShortcut(const std::string& path)
{
    const std::string linkPath =
        lowered(path).find(".lnk") == std::string::npos ? path + ".lnk" : path;
    const auto bytes = readWholeFile(linkPath, maxShortcutBytes);
    if (!bytes || !declaredPartsFit(*bytes))
        return {};
    const LinkFile link(linkPath);
    if (!link.isOpen())
        return {};
    const std::string arguments = link.text({liblnk_file_get_utf8_command_line_arguments_size,
                                             liblnk_file_get_utf8_command_line_arguments});
    return {.command = targetPath(link, linkPath) + ' ' + arguments};
}

} // namespace corvella::intake
