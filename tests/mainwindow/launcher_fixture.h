#pragma once

#include "common/settings.h"
#include "mainwindow/catalogue_fixture.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_names.h"
#include "platform/testing/fakes.h"
#include "support/find_widget.h"

#include <QListWidget>

#include <gtest/gtest.h>
#include <memory>

namespace corvella::testing {

// A launcher window on a run folder of its own, with every service faked.
class LauncherTest : public ::testing::Test {
protected:
    explicit LauncherTest(const std::vector<Entry>& entries = defaultEntries()) : run(entries)
    {
        settings.catalogPassword = RunFolder::password;
        processes.names = {"bash", "Corvella"};
        services.launcher = &launcher;
        services.processes = &processes;
        services.prompter = &prompter;
        services.files = &files;
        services.http = &http;
        services.power = &power;
        services.clock = &clock;
        services.windows = &windows;
        services.processControl = &processControl;
        services.tunes = &tunes;
        services.settings = &settings;
    }

    static std::vector<Entry> defaultEntries()
    {
        return {{"常用工具", "终端", "xterm", "", ""},
                {"常用工具", "时钟", "xclock", "", ""},
                {"网站收藏", "Debian", "", "", "https://www.debian.org/"}};
    }

    mainwindow::MainWindow& makeWindow()
    {
        window = std::make_unique<mainwindow::MainWindow>(services, location());
        return *window;
    }

    common::RunLocation location() const { return {run.folder.path().string(), "Corvella"}; }

    QListWidget& list() const
    {
        return *findNamed<QListWidget>(*window, mainwindow::mainWindowName::entryList);
    }

    std::vector<std::string> captions() const
    {
        std::vector<std::string> result;
        for (int i = 0; i < list().count(); ++i)
            result.push_back(list().item(i)->text().toStdString());
        return result;
    }

    RunFolder run;
    common::Settings settings;
    platform::testing::FakeLauncher launcher;
    platform::testing::FixedProcessTable processes;
    platform::testing::ScriptedPrompter prompter;
    platform::testing::ScriptedFileChooser files;
    platform::testing::FakeHttpFetcher http;
    platform::testing::FakePowerControl power;
    platform::testing::FakeClockSetter clock;
    platform::testing::FakeDesktopWindows windows;
    platform::testing::FakeProcessControl processControl;
    platform::testing::FakeTunePlayer tunes;
    platform::Services services;
    std::unique_ptr<mainwindow::MainWindow> window;
};

} // namespace corvella::testing
