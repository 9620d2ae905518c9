/*
 * Builds a FluidRig step by step: library, sound font, settings, a synthesiser with the font
 * loaded, then a player holding the MIDI bytes. When a step fails, create returns null, and the
 * unique_ptrs release the parts already made. The sound device is connected only on request, so a
 * rig can instead be rendered through write.
 */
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
    // The preferred names come first, in order; if none exists, any regular .sf2 file in the
    // folder is taken, in whatever order the directory yields them. A missing folder sets error,
    // and both loops end with nothing.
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
    const FluidLibrary* fluid = FluidLibrary::get();
    const auto soundFont = generalMidiSoundFont();
    if (!fluid || !soundFont)
        return nullptr;
    std::unique_ptr<FluidRig> rig(new FluidRig(*fluid));
    rig->settings_.reset(fluid->newSettings());
    if (!rig->settings_)
        return nullptr;
    // With RealTime, the library's default timing source is left as it is.
    if (pace == Pace::Samples)
        fluid->settingsSetText(rig->settings_.get(), "player.timing-source", "sample");
    rig->synth_.reset(fluid->newSynth(rig->settings_.get()));
    // The final 1 asks FluidSynth to reset the presets after loading the font.
    if (!rig->synth_ ||
        fluid->synthLoadSoundFont(rig->synth_.get(), soundFont->c_str(), 1) == FLUID_FAILED)
        return nullptr;
    rig->player_.reset(fluid->newPlayer(rig->synth_.get()));
    if (!rig->player_ ||
        fluid->playerAddMemory(rig->player_.get(), midi.data(), midi.size()) != FLUID_OK)
        return nullptr;
    return rig;
}

bool FluidRig::connectSoundDevice()
{
    driver_.reset(fluid_.newAudioDriver(settings_.get(), synth_.get()));
    return driver_ != nullptr;
}

int FluidRig::sampleRate() const
{
    double rate = 0;
    // Read from the settings, which set the rate the synthesiser renders at; a failed lookup
    // leaves 0.
    fluid_.settingsGetNumber(settings_.get(), "synth.sample-rate", &rate);
    return static_cast<int>(rate);
}

void FluidRig::write(int frames, float* left, float* right)
{
    // Offset 0 and stride 1 for each channel: two separate buffers, each filled with frames
    // samples.
    fluid_.synthWriteFloat(synth_.get(), frames, left, 0, 1, right, 0, 1);
}

} // namespace corvella::platform::posix
