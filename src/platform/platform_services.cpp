/*
 * Builds the Services table that a running program uses. The native implementations fill it first.
 * When recording is on, wrappers that write to one RecordWriter replace the launcher, power, clock
 * and tunes outright, and they wrap the native process control and window list. Last, the
 * prompter, file chooser and HTTP fetcher are set to the real ones in every mode. Owned keeps all
 * these objects alive, and services_ only points into it.
 */
#include "platform/platform_services.h"

#include "common/settings.h"
#include "platform/file_chooser.h"
#include "platform/http_fetch.h"
#include "platform/native_services.h"
#include "platform/prompter.h"
#include "platform/record_writer.h"
#include "platform/recording_clock_setter.h"
#include "platform/recording_desktop_windows.h"
#include "platform/recording_launcher.h"
#include "platform/recording_power_control.h"
#include "platform/recording_process_control.h"
#include "platform/recording_tune_player.h"

namespace corvella::platform {

// Members are destroyed in reverse order. So the recording wrappers go before the recorder they
// write to, and before the native objects they wrap.
struct PlatformServices::Owned {
    std::unique_ptr<NativeServices> native;
    std::unique_ptr<RecordWriter> recorder;
    std::unique_ptr<Launcher> launcher;
    std::unique_ptr<PowerControl> power;
    std::unique_ptr<ClockSetter> clock;
    std::unique_ptr<TunePlayer> tunes;
    std::unique_ptr<ProcessControl> recordedProcessControl;
    std::unique_ptr<DesktopWindows> recordedWindows;
    platform::DialogPrompter prompter;
    platform::DialogFileChooser files;
    platform::CurlHttpFetcher http;
};

PlatformServices::PlatformServices(const common::Settings& settings)
    : owned_(std::make_unique<Owned>())
{
    owned_->native = makeNativeServices(settings);
    owned_->native->fill(services_);
    if (settings.recording()) {
        auto& recorder = *(owned_->recorder = std::make_unique<RecordWriter>(settings.recordFile));
        owned_->launcher = std::make_unique<RecordingLauncher>(recorder);
        owned_->power = std::make_unique<RecordingPowerControl>(recorder);
        owned_->clock = std::make_unique<RecordingClockSetter>(recorder);
        owned_->tunes = std::make_unique<RecordingTunePlayer>(recorder);
        // Built from the native process control before services_.processControl is pointed at the
        // wrapper; the windows below follow the same order.
        owned_->recordedProcessControl =
            std::make_unique<RecordingProcessControl>(recorder, *services_.processControl);
        services_.launcher = owned_->launcher.get();
        services_.power = owned_->power.get();
        services_.clock = owned_->clock.get();
        services_.tunes = owned_->tunes.get();
        owned_->recordedWindows =
            std::make_unique<RecordingDesktopWindows>(recorder, *services_.windows);
        services_.processControl = owned_->recordedProcessControl.get();
        services_.windows = owned_->recordedWindows.get();
    }
    services_.prompter = &owned_->prompter;
    services_.files = &owned_->files;
    services_.http = &owned_->http;
    // Kept by address, so the settings must outlive this object.
    services_.settings = &settings;
}

PlatformServices::~PlatformServices() = default;

} // namespace corvella::platform
