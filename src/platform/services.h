#pragma once

namespace corvella::common {
struct Settings;
} // namespace corvella::common

namespace corvella::platform {

class Launcher;
class ProcessTable;
class Prompter;
class FileChooser;
class HttpFetcher;
class PowerControl;
class ClockSetter;
class DesktopWindows;
class ProcessControl;
class TunePlayer;
class SpecialFolders;
class Registry;
class UrlCache;
class UserIdentity;
class FileTree;

// The operating-system services a window may use, handed in from main() or from a test.
// Nobody owns anything through this struct; it only points.
struct Services {
    Launcher* launcher = nullptr;
    ProcessTable* processes = nullptr;
    Prompter* prompter = nullptr;
    FileChooser* files = nullptr;
    HttpFetcher* http = nullptr;
    const common::Settings* settings = nullptr;
    PowerControl* power = nullptr;
    ClockSetter* clock = nullptr;
    DesktopWindows* windows = nullptr;
    ProcessControl* processControl = nullptr;
    TunePlayer* tunes = nullptr;
    SpecialFolders* specialFolders = nullptr;
    Registry* registry = nullptr;
    UrlCache* urlCache = nullptr;
    UserIdentity* identity = nullptr;
    FileTree* fileTree = nullptr;
};

} // namespace corvella::platform
