#pragma once

#include "platform/clock_setter.h"
#include "platform/file_tree.h"
#include "platform/power.h"
#include "platform/special_folders.h"
#include "platform/tune_player.h"
#include "platform/user_identity.h"

// Services whose Win32 implementations are still to come. Each one does nothing and says so in
// its results: no folder is found to clean, no power or clock request and no tune reaches the
// system.

namespace corvella::platform::win32 {

class NoPowerControl final : public PowerControl {
public:
    void request(PowerAction, bool) override {}
};

class NoClockSetter final : public ClockSetter {
public:
    void setLocalTime(const common::LocalDateTime&, Done done) override
    {
        done({ClockRefusal::Other, {}});
    }
};

class NoTunePlayer final : public TunePlayer {
public:
    void play(Tune) override {}
};

class NoSpecialFolders final : public SpecialFolders {
public:
    std::vector<CleanableFolder> locate(SpecialFolder) override { return {}; }
};

class NoUserIdentity final : public UserIdentity {
public:
    bool ntFamily() override { return true; }
    std::optional<Sid> userSid() override { return std::nullopt; }
    std::optional<std::string> userName() override { return std::nullopt; }
};

class NoFileTree final : public FileTree {
public:
    bool walk(const CleanableFolder&, TreeVisitor&) override { return false; }
};

} // namespace corvella::platform::win32
