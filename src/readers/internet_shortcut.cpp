#include "common/gbk.h"
#include "readers/file_bytes.h"
#include "readers/shortcut_readers.h"

#include <QByteArrayView>

namespace corvella::readers {

namespace {

// An address line sits near the top; nothing beyond this is read.
constexpr std::size_t maxInternetShortcutBytes = 1024 * 1024;

// Shortcuts written on the systems this catalogue comes from are in GBK; newer writers use
// UTF-8, which GBK text almost never happens to be.
std::string decoded(std::string_view address)
{
    if (QByteArrayView(address.data(), static_cast<qsizetype>(address.size())).isValidUtf8())
        return std::string(address);
    return common::gbkToUtf8(address);
}

} // namespace

std::optional<std::string> internetShortcutAddress(std::string_view bytes)
{
    constexpr std::string_view lineBreak = "\r\n";
    constexpr std::string_view key = "URL=";
    bytes = bytes.substr(0, bytes.find('\0'));
    while (true) {
        const auto end = bytes.find(lineBreak);
        const std::string_view line = bytes.substr(0, end);
        if (line.starts_with(key))
            return decoded(line.substr(key.size()));
        if (end == std::string_view::npos)
            return std::nullopt;
        bytes.remove_prefix(end + lineBreak.size());
    }
}

std::optional<std::string> readInternetShortcutAddress(const std::string& path)
{
    const auto bytes = readFileHead(path, maxInternetShortcutBytes);
    return bytes ? internetShortcutAddress(*bytes) : std::nullopt;
}

} // namespace corvella::readers
