#pragma once

#include "platform/posix/fluid_library.h"

#include <memory>
#include <string_view>

namespace corvella::platform::posix {

// One FluidSynth synthesiser with the General MIDI instruments of the system and a player
// loaded with one standard MIDI file. Everything it creates is released in reverse order.
class FluidRig {
public:
    enum class Pace {
        RealTime, // the player follows the wall clock, for a sound device
        Samples,  // the player follows the samples written, for rendering into memory
    };

    // Empty when FluidSynth or an instrument set is not installed. A file that is no MIDI file
    // plays as silence.
    static std::unique_ptr<FluidRig> create(std::string_view midi, Pace pace);

    // Opens the default sound device; false when there is none.
    bool connectSoundDevice();
    void start() { fluid_.playerPlay(player_.get()); }
    void stop() { fluid_.playerStop(player_.get()); }
    // Returns once the player has come to the end or been stopped.
    void join() { fluid_.playerJoin(player_.get()); }
    bool playing() const { return fluid_.playerStatus(player_.get()) == FLUID_PLAYER_PLAYING; }
    // Renders the next frames into the two channels.
    void write(int frames, float* left, float* right);
    int sampleRate() const;

private:
    // Releases through the library's own function, named by its place in FluidLibrary.
    template <auto release> struct Deleter {
        template <typename T> void operator()(T* p) const { (FluidLibrary::get()->*release)(p); }
    };

    explicit FluidRig(const FluidLibrary& fluid) : fluid_(fluid) {}

    const FluidLibrary& fluid_;
    std::unique_ptr<fluid_settings_t, Deleter<&FluidLibrary::deleteSettings>> settings_;
    std::unique_ptr<fluid_synth_t, Deleter<&FluidLibrary::deleteSynth>> synth_;
    std::unique_ptr<fluid_player_t, Deleter<&FluidLibrary::deletePlayer>> player_;
    std::unique_ptr<fluid_audio_driver_t, Deleter<&FluidLibrary::deleteAudioDriver>> driver_;
};

} // namespace corvella::platform::posix
