#include "platform/platform_services.h"

#include "common/file_chooser.h"
#include "common/http_fetch.h"
#include "common/prompter.h"
#include "common/settings.h"
#include "platform/posix/fluid_tune_player.h"
#include "platform/posix/logind_power_control.h"
#include "platform/posix/posix_launcher.h"
#include "platform/posix/posix_process_table.h"
#include "platform/posix/profile_services.h"
#include "platform/posix/signal_process_control.h"
#include "platform/posix/timedated_clock_setter.h"
#include "platform/posix/xcb_desktop_windows.h"
#include "platform/record_writer.h"
#include "platform/recording_clock_setter.h"
#include "platform/recording_desktop_windows.h"
#include "platform/recording_launcher.h"
#include "platform/recording_power_control.h"
#include "platform/recording_process_control.h"
#include "platform/recording_tune_player.h"

namespace corvella::platform {

struct PlatformServices::Owned {
    std::unique_ptr<RecordWriter> recorder;
    std::unique_ptr<Launcher> launcher;
    std::unique_ptr<PowerControl> power;
    std::unique_ptr<ClockSetter> clock;
    std::unique_ptr<TunePlayer> tunes;
    std::unique_ptr<ProcessControl> recordedProcessControl;
    std::unique_ptr<DesktopWindows> recordedWindows;
    posix::ProcFsProcessTable processes;
    posix::SignalProcessControl processControl;
    posix::XcbDesktopWindows windows;
    common::DialogPrompter prompter;
    common::DialogFileChooser files;
    common::CurlHttpFetcher http;
    std::unique_ptr<posix::ProfileServices> profile;
};

PlatformServices::PlatformServices(const common::Settings& settings)
    : owned_(std::make_unique<Owned>())
{
    if (settings.recording()) {
        owned_->recorder = std::make_unique<RecordWriter>(settings.recordFile);
        owned_->launcher = std::make_unique<RecordingLauncher>(*owned_->recorder);
        owned_->power = std::make_unique<RecordingPowerControl>(*owned_->recorder);
        owned_->clock = std::make_unique<RecordingClockSetter>(*owned_->recorder);
        owned_->tunes = std::make_unique<RecordingTunePlayer>(*owned_->recorder);
        owned_->recordedProcessControl =
            std::make_unique<RecordingProcessControl>(*owned_->recorder, owned_->processControl);
        owned_->recordedWindows =
            std::make_unique<RecordingDesktopWindows>(*owned_->recorder, owned_->windows);
    } else {
        owned_->launcher = std::make_unique<posix::PosixLauncher>();
        owned_->power = std::make_unique<posix::LogindPowerControl>();
        owned_->clock = std::make_unique<posix::TimedatedClockSetter>();
        owned_->tunes = std::make_unique<posix::FluidTunePlayer>();
    }
    services_.launcher = owned_->launcher.get();
    services_.power = owned_->power.get();
    services_.clock = owned_->clock.get();
    services_.tunes = owned_->tunes.get();
    services_.windows = owned_->recordedWindows ? owned_->recordedWindows.get()
                                                : static_cast<DesktopWindows*>(&owned_->windows);
    services_.processControl = owned_->recordedProcessControl
                                   ? owned_->recordedProcessControl.get()
                                   : static_cast<ProcessControl*>(&owned_->processControl);
    services_.processes = &owned_->processes;
    services_.prompter = &owned_->prompter;
    services_.files = &owned_->files;
    services_.http = &owned_->http;
    services_.settings = &settings;
    owned_->profile = std::make_unique<posix::ProfileServices>(settings.profileRoot);
    services_.specialFolders = &owned_->profile->folders;
    // Linux keeps no registry and no WinINet cache: only a Windows-style profile stand-in has
    // them, and without one the rows that clean them have nothing to act on.
    if (!settings.profileRoot.empty()) {
        services_.registry = &owned_->profile->registry;
        services_.urlCache = &owned_->profile->urlCache;
    }
    services_.identity = &owned_->profile->identity;
    services_.fileTree = &owned_->profile->fileTree;
}

PlatformServices::~PlatformServices() = default;

} // namespace corvella::platform
