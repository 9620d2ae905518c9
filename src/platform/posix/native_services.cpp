/*
 * Builds the POSIX NativeServices. PosixServices owns every service, and fill() copies non-owning
 * pointers into the caller's Services, so that Services must not outlive the PosixServices object.
 * When settings report recording, fill() hands out null for the launcher, power, clock and tune
 * player. Processes, windows, folders, identity and file tree are handed out in every case.
 * Without a profile root, the registry and URL cache members of Services are left as they were.
 */
#include "platform/native_services.h"

#include "common/settings.h"
#include "platform/posix/cleaning/profile_services.h"
#include "platform/posix/fluid_tune_player.h"
#include "platform/posix/logind_power_control.h"
#include "platform/posix/posix_launcher.h"
#include "platform/posix/posix_process_table.h"
#include "platform/posix/signal_process_control.h"
#include "platform/posix/timedated_clock_setter.h"
#include "platform/posix/xcb_desktop_windows.h"

namespace corvella::platform {

namespace {

class PosixServices final : public NativeServices {
public:
    // hasProfileRoot_ is declared before profile_, so it is initialised first from the same
    // settings field.
    explicit PosixServices(const common::Settings& settings)
        : hasProfileRoot_(!settings.profileRoot.empty()), profile_(settings.profileRoot)
    {
        // In recording mode these four unique_ptrs stay empty, so get() in fill() yields null for
        // them.
        if (settings.recording())
            return;
        launcher_ = std::make_unique<posix::PosixLauncher>();
        power_ = std::make_unique<posix::LogindPowerControl>();
        clock_ = std::make_unique<posix::TimedatedClockSetter>();
        tunes_ = std::make_unique<posix::FluidTunePlayer>();
    }

    // May be called more than once; each call hands out the same objects.
    void fill(Services& services) override
    {
        services.launcher = launcher_.get();
        services.power = power_.get();
        services.clock = clock_.get();
        services.tunes = tunes_.get();
        services.windows = &windows_;
        services.processControl = &processControl_;
        services.processes = &processes_;
        services.specialFolders = &profile_.folders;
        // Linux keeps no registry and no WinINet cache: only a Windows-style profile stand-in
        // has them, and without one the rows that clean them have nothing to act on.
        if (hasProfileRoot_) {
            services.registry = &profile_.registry;
            services.urlCache = &profile_.urlCache;
        }
        services.identity = &profile_.identity;
        services.fileTree = &profile_.fileTree;
    }

private:
    // True when settings name a non-empty profile root; it decides whether fill() exposes the
    // registry and URL cache.
    bool hasProfileRoot_;
    std::unique_ptr<Launcher> launcher_;
    std::unique_ptr<PowerControl> power_;
    std::unique_ptr<ClockSetter> clock_;
    std::unique_ptr<TunePlayer> tunes_;
    posix::ProcFsProcessTable processes_;
    posix::SignalProcessControl processControl_;
    posix::XcbDesktopWindows windows_;
    posix::ProfileServices profile_;
};

} // namespace

std::unique_ptr<NativeServices> makeNativeServices(const common::Settings& settings)
{
    return std::make_unique<PosixServices>(settings);
}

} // namespace corvella::platform
