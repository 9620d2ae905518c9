#pragma once

#include "platform/shell_links.h"

namespace corvella::platform::win32 {

// Reads shell links through the shell's own link object (IShellLinkW, loaded through its
// IPersistFile), on any thread: each read brings COM up on its thread when it is not there.
class ComShellLinkReader final : public ShellLinkReader {
public:
    std::optional<ShellLinkFields> read(const std::string& linkPath) override;
};

} // namespace corvella::platform::win32
