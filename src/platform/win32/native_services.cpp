/*
 * Provides the Windows implementations of the program's native services, all owned by one object.
 * fill hands out pointers to that object's members, so the Win32Services must outlive every use of
 * the Services it filled.
 */
#include "platform/native_services.h"

#include "common/settings.h"
#include "platform/win32/find_file_tree.h"
#include "platform/win32/midi_out_tune_player.h"
#include "platform/win32/shell_special_folders.h"
#include "platform/win32/token_user_identity.h"
#include "platform/win32/win32_clock_setter.h"
#include "platform/win32/win32_launcher.h"
#include "platform/win32/win32_power_control.h"
#include "platform/win32/win32_processes.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/wininet_url_cache.h"

namespace corvella::platform {

namespace {

class Win32Services final : public NativeServices {
public:
    explicit Win32Services(const common::Settings& settings) : recording_(settings.recording()) {}

    void fill(Services& services) override
    {
        // While recording, the launcher, power, clock and tune fields are left as they were, so
        // those actions do not reach the real system through this object.
        if (!recording_) {
            services.launcher = &launcher_;
            services.power = &power_;
            services.clock = &clock_;
            services.tunes = &tunes_;
        }
        services.windows = &windows_;
        services.processControl = &processControl_;
        services.processes = &processes_;
        services.specialFolders = &folders_;
        services.registry = &registry_;
        services.urlCache = &urlCache_;
        services.identity = &identity_;
        services.fileTree = &fileTree_;
    }

private:
    // Read once at construction; changing the setting later does not change what fill hands out.
    bool recording_;
    win32::Win32Launcher launcher_;
    win32::Win32PowerControl power_;
    win32::Win32ClockSetter clock_;
    // Destroying the player stops and joins its playing thread.
    win32::MidiOutTunePlayer tunes_;
    win32::SnapshotProcessTable processes_;
    win32::Win32ProcessControl processControl_;
    win32::Win32DesktopWindows windows_;
    win32::ShellSpecialFolders folders_;
    win32::Win32Registry registry_;
    win32::WinInetUrlCache urlCache_;
    win32::TokenUserIdentity identity_;
    win32::FindFileTree fileTree_;
};

} // namespace

std::unique_ptr<NativeServices> makeNativeServices(const common::Settings& settings)
{
    // The settings are only read in the constructor, not kept.
    return std::make_unique<Win32Services>(settings);
}

} // namespace corvella::platform
