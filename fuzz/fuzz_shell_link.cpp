// A Windows shell shortcut from anywhere, read as the drop reads it, and its item ID list alone.
#include "fuzz_support.h"
#include "readers/shell_link.h"
#include "readers/shortcut_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvella;
    const std::string_view bytes = fuzz::bytesOf(data, size);
    if (const auto link = readers::parseShellLink(bytes)) {
        fuzz::require(link->target.find('\0') == std::string::npos &&
                          link->arguments.find('\0') == std::string::npos,
                      "the texts of a link end at their first zero");
    }
    (void)readers::itemIdListPath(bytes);

    const std::string path = fuzz::scratchFile("dropped.lnk", bytes);
    const readers::ShortcutInfo info = readers::readShellShortcut(path);
    fuzz::require(info.command.empty() || info.command.find(' ') != std::string::npos,
                  "a shortcut command separates target and arguments by a blank");
    return 0;
}
