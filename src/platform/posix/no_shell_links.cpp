#include "platform/shell_links.h"

namespace corvella::platform {

// Linux has no shell of its own that reads Windows shortcuts.
std::unique_ptr<ShellLinkReader> makeSystemShellLinkReader()
{
    return nullptr;
}

} // namespace corvella::platform
