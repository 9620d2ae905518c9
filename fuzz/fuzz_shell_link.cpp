// A Windows shell shortcut from anywhere: liblnk opens the file itself, so the bytes go through
// a file named like a shortcut.
#include "fuzz_support.h"
#include "intake/shortcut_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvella;
    const std::string path = fuzz::scratchFile("dropped.lnk", fuzz::bytesOf(data, size));
    const intake::ShortcutInfo info = intake::readShellShortcut(path);
    fuzz::require(info.command.empty() || info.command.find(' ') != std::string::npos,
                  "a shortcut command separates target and arguments by a blank");
    return 0;
}
