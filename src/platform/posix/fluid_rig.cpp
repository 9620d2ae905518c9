#include "platform/posix/fluid_rig.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace corvella::platform::posix {
namespace {

// Debian's sound font packages install here; default-GM.sf2 is the alternative the
// administrator chose among them.
std::optional<std::string> generalMidiSoundFont()
{
    namespace fs = std::filesystem;
    const fs::path folder = "/usr/share/sounds/sf2";
    std::error_code error;
    for (const char* name : {"default-GM.sf2", "FluidR3_GM.sf2", "TimGM6mb.sf2"})
        if (fs::is_regular_file(folder / name, error))
            return (folder / name).string();
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".sf2" && entry.is_regular_file(error))
            return entry.path().string();
    return std::nullopt;
}

} // namespace

std::unique_ptr<FluidRig> FluidRig::create(std::string_view midi, Pace pace)
{
    const auto soundFont = generalMidiSoundFont();
    if (!soundFont)
        return nullptr;
    std::unique_ptr<FluidRig> rig(new FluidRig);
    rig->settings_.reset(new_fluid_settings());
    if (!rig->settings_)
        return nullptr;
    if (pace == Pace::Samples)
        fluid_settings_setstr(rig->settings_.get(), "player.timing-source", "sample");
    rig->synth_.reset(new_fluid_synth(rig->settings_.get()));
    if (!rig->synth_ ||
        fluid_synth_sfload(rig->synth_.get(), soundFont->c_str(), 1) == FLUID_FAILED)
        return nullptr;
    rig->player_.reset(new_fluid_player(rig->synth_.get()));
    if (!rig->player_ ||
        fluid_player_add_mem(rig->player_.get(), midi.data(), midi.size()) != FLUID_OK)
        return nullptr;
    return rig;
}

bool FluidRig::connectSoundDevice()
{
    driver_.reset(new_fluid_audio_driver(settings_.get(), synth_.get()));
    return driver_ != nullptr;
}

int FluidRig::sampleRate() const
{
    double rate = 0;
    fluid_settings_getnum(settings_.get(), "synth.sample-rate", &rate);
    return static_cast<int>(rate);
}

} // namespace corvella::platform::posix
