#include "platform/platform_services.h"

#include "common/file_chooser.h"
#include "common/http_fetch.h"
#include "common/prompter.h"
#include "common/settings.h"
#include "platform/posix/posix_launcher.h"
#include "platform/posix/posix_process_table.h"
#include "platform/record_writer.h"
#include "platform/recording_launcher.h"

namespace corvella::platform {

struct PlatformServices::Owned {
    std::unique_ptr<RecordWriter> recorder;
    std::unique_ptr<Launcher> launcher;
    posix::ProcFsProcessTable processes;
    common::DialogPrompter prompter;
    common::DialogFileChooser files;
    common::CurlHttpFetcher http;
};

PlatformServices::PlatformServices(const common::Settings& settings)
    : owned_(std::make_unique<Owned>())
{
    if (settings.recording()) {
        owned_->recorder = std::make_unique<RecordWriter>(settings.recordFile);
        owned_->launcher = std::make_unique<RecordingLauncher>(*owned_->recorder);
    } else {
        owned_->launcher = std::make_unique<posix::PosixLauncher>();
    }
    services_.launcher = owned_->launcher.get();
    services_.processes = &owned_->processes;
    services_.prompter = &owned_->prompter;
    services_.files = &owned_->files;
    services_.http = &owned_->http;
    services_.settings = &settings;
}

PlatformServices::~PlatformServices() = default;

} // namespace corvella::platform
