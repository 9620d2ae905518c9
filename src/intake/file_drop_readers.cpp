#include "intake/drop_rules.h"
#include "platform/file_stamp.h"
#include "readers/shortcut_readers.h"

namespace corvella::intake {

DropReaders fileDropReaders()
{
    return {.shellShortcut = readers::readShellShortcut,
            .desktopLauncher =
                [](const std::string& path) { return readers::readDesktopLauncher(path); },
            .internetShortcutAddress = readers::readInternetShortcutAddress,
            .isProgramFile = platform::isExecutableFile};
}

} // namespace corvella::intake
