/*
 * Points each Services field that has a fake at that fake, so a test can hand services on.
 */
#include "platform/testing/fake_services.h"

namespace corvella::platform::testing {

// Eleven fields are set; specialFolders, registry, urlCache, identity and fileTree stay null.
FakeServices::FakeServices()
{
    services.launcher = &launcher;
    services.processes = &processes;
    services.prompter = &prompter;
    services.files = &files;
    services.http = &http;
    services.settings = &settings;
    services.power = &power;
    services.clock = &clock;
    services.windows = &windows;
    services.processControl = &processControl;
    services.tunes = &tunes;
}

} // namespace corvella::platform::testing
