#include "platform/native_services.h"

#include "common/settings.h"
#include "platform/win32/stand_ins.h"
#include "platform/win32/win32_launcher.h"
#include "platform/win32/win32_processes.h"

namespace corvella::platform {

namespace {

class Win32Services final : public NativeServices {
public:
    explicit Win32Services(const common::Settings& settings) : recording_(settings.recording()) {}

    void fill(Services& services) override
    {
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
        // No registry or URL cache until their Win32 services come: the cleaner's rows that
        // work on them have nothing to act on, and say so.
        services.identity = &identity_;
        services.fileTree = &fileTree_;
    }

private:
    bool recording_;
    win32::Win32Launcher launcher_;
    win32::NoPowerControl power_;
    win32::NoClockSetter clock_;
    win32::NoTunePlayer tunes_;
    win32::SnapshotProcessTable processes_;
    win32::Win32ProcessControl processControl_;
    win32::Win32DesktopWindows windows_;
    win32::NoSpecialFolders folders_;
    win32::NoUserIdentity identity_;
    win32::NoFileTree fileTree_;
};

} // namespace

std::unique_ptr<NativeServices> makeNativeServices(const common::Settings& settings)
{
    return std::make_unique<Win32Services>(settings);
}

} // namespace corvella::platform
