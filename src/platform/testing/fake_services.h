#pragma once

#include "common/settings.h"
#include "platform/services.h"
#include "platform/testing/fakes.h"

namespace corvella::platform::testing {

// Every fake a window or the updater talks to, already wired into `services`: a test keeps
// one (as a member, or as a base of its fixture), scripts the fakes it cares about and hands
// `services` on. Neither copied nor moved, so `services` always points at these members.
struct FakeServices {
    FakeServices();
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    common::Settings settings;
    FakeLauncher launcher;
    FixedProcessTable processes;
    ScriptedPrompter prompter;
    ScriptedFileChooser files;
    FakeHttpFetcher http;
    FakePowerControl power;
    FakeClockSetter clock;
    FakeDesktopWindows windows;
    FakeProcessControl processControl;
    FakeTunePlayer tunes;
    Services services;
};

} // namespace corvella::platform::testing
