/*
 * Connects the drop rules to readers of real files: shell shortcuts, desktop launchers, internet
 * shortcuts and the executable-file check.
 */
#include "intake/drop_rules.h"
#include "platform/file_stamp.h"
#include "platform/shell_links.h"
#include "readers/shell_link.h"
#include "readers/shortcut_readers.h"

#include <memory>

namespace corvella::intake {

DropReaders fileDropReaders()
{
    // The system's shell reads its own shortcuts where it can; elsewhere our reader does.
    std::shared_ptr<platform::ShellLinkReader> links = platform::makeSystemShellLinkReader();
    // With no system reader, the file-based reader takes over. The lambda's shared_ptr copy keeps
    // the reader alive after this call returns.
    if (!links)
        links = std::make_shared<readers::FileShellLinkReader>();
    return {
        .shellShortcut =
            [links](const std::string& path) { return readers::readShellShortcut(path, *links); },
        .desktopLauncher =
            [](const std::string& path) { return readers::readDesktopLauncher(path); },
        .internetShortcutAddress = readers::readInternetShortcutAddress,
        .isProgramFile = platform::isExecutableFile};
}

} // namespace corvella::intake
